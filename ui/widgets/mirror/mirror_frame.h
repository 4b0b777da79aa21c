#pragma once
// Right-to-left mirror frames. Widgets are written in left-to-right
// coordinates; containers push the span they mirror in, and every widget
// reflects its x coordinates about the innermost frame's centre. In a
// left-to-right interface the same pushes happen with inactive frames, so
// the stack's depth always follows the push and pop pairs. Per thread.

#include <limits>
#include <optional>

namespace harvel::ui::widgets {

// Points. An inactive frame holds not-a-number in both edges.
struct MirrorFrame {
    float left = std::numeric_limits<float>::quiet_NaN();
    float right = std::numeric_limits<float>::quiet_NaN();
};

// Active (left, right) when the interface is right to left, else inactive.
void push_mirror(float left, float right);
// S = left + right of the innermost frame while it is active.
std::optional<float> mirror_span();
// The removed frame; none (and no change) on an empty stack.
std::optional<MirrorFrame> pop_mirror();

// A frame for one scope: popped on every exit, exceptions included.
class MirrorScope {
public:
    MirrorScope(float left, float right) { push_mirror(left, right); }
    MirrorScope(const MirrorScope&) = delete;
    MirrorScope& operator=(const MirrorScope&) = delete;
    ~MirrorScope() { pop_mirror(); }
};

// The mirroring rules with the innermost frame; unchanged while inactive.
// A span [x, x + width) starts at S − x − width.
float mirrored_span_start(float x, float width);
// A one-point pixel column x lands at S − 1 − x.
float mirrored_column(float x);
// A single position x lands at S − x.
float mirrored_point(float x);

}  // namespace harvel::ui::widgets
