/*
 * Answers two geometry questions with plain arithmetic on half-open rectangles, using the helpers
 * for distance and overlap.
 */
#include "platform/frames/screen_rects.h"

#include <algorithm>
#include <limits>

namespace harvel::platform::win32 {
namespace {

std::int64_t distance_to(const ScreenRect& r, std::int64_t x, std::int64_t y) {
    // The last column inside is right - 1, so with right = 100 a point at x = 100 is 1 away; 0
    // means within the span.
    const std::int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    const std::int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    // The square is enough to compare distances, so no root is taken.
    return dx * dx + dy * dy;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    // Strict comparisons: rectangles that merely share a border do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::optional<std::size_t> monitor_at(std::int64_t x, std::int64_t y, std::span<const ScreenRect> monitors) {
    std::optional<std::size_t> nearest;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t d = distance_to(monitors[i], x, y);
        if (d == 0) return i;
        // On a tie the monitor earlier in the list stays.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int covered_by(const ScreenRect& main, std::span<const WindowAbove> above) {
    if (main.empty()) return 2;
    const bool covered = std::ranges::any_of(
        above, [&](const WindowAbove& w) { return !w.skipped && !w.rect.empty() && overlap(main, w.rect); });
    return covered ? 0 : 1;
}

}  // namespace harvel::platform::win32
