#pragma once
// Rectangles on the X screen (root pixels) and the two questions asked of
// them without a display: which monitor a point belongs to, and whether
// another program's window lies over the main window.

#include <cstdint>
#include <optional>
#include <span>

namespace harvel::platform::win32 {

struct ScreenRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    bool operator==(const ScreenRect&) const = default;
};

// The monitor holding the point (edges: left and top in, right and bottom
// out), else the nearest one; none without monitors.
std::optional<std::size_t> monitor_at(std::int64_t x, std::int64_t y, std::span<const ScreenRect> monitors);

// A window above ours, as the stacking walk sees it.
struct WindowAbove {
    ScreenRect rect;
    bool skipped = false;  // hidden, always on top, or one of ours
};

// 0 covered, 1 not covered, 2 unknown (our own rectangle is empty).
int covered_by(const ScreenRect& main, std::span<const WindowAbove> above);

}  // namespace harvel::platform::win32
