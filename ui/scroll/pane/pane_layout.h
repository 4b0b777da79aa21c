#pragma once
// Where a scroll pane's parts go, decided from the content's design size
// alone (the body is never measured): a bar shows only when the content
// overflows the area by more than one whole physical pixel, so fractional
// scales don't flicker. The vertical bar stands at the trailing edge (the
// left one right to left), the horizontal bar along the bottom, the corner
// square where both meet; the content is aligned to the viewport's
// leading edge.

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::scroll {

inline constexpr float pane_step = 16;  // points per arrow click and wheel line

struct PaneLayout {
    bool vertical = false;
    bool horizontal = false;
    memory::Rect viewport;
    memory::Rect vertical_bar;
    memory::Rect horizontal_bar;
    memory::Rect corner;
};

// More than one physical pixel over, after rounding to whole pixels.
bool overflows(float excess, float pixels_per_point);

PaneLayout pane_layout(const memory::Rect& area, float content_width, float content_height,
                       float pixels_per_point, bool right_to_left);

// The offsets clamped to the content's excess over the viewport.
memory::ScrollPair clamp_offsets(memory::ScrollPair offsets, const PaneLayout& layout, float content_width,
                                 float content_height);

// Where the body draws its design (0, 0), in whole points: right to left
// the content's right edge meets the viewport's at offset 0.
memory::Point content_origin(const PaneLayout& layout, float content_width, memory::ScrollPair offsets,
                             bool right_to_left);

}  // namespace harvel::ui::scroll
