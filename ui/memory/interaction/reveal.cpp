/*
 * Measures each axis on its own and gives zero where the widget already lies inside the viewport.
 */
#include "ui/memory/interaction/reveal.h"

#include <algorithm>

namespace harvel::ui::memory {
namespace {

float axis_delta(float start, float end, float view_start, float view_end) {
    if (start < view_start) return start - view_start - reveal_margin;
    // In a view from 0 to 100, a widget from 90 to 130 gives min(34, 90) = 34; one from 20 to 300
    // gives min(204, 20) = 20, stopping at its start.
    if (end > view_end) return std::min(end - view_end + reveal_margin, start - view_start);
    return 0;
}

}  // namespace

widgets::Point reveal_delta(const widgets::Rect& widget, const widgets::Rect& viewport, bool right_to_left) {
    const float x = axis_delta(widget.x0, widget.x1, viewport.x0, viewport.x1);
    const float y = axis_delta(widget.y0, widget.y1, viewport.y0, viewport.y1);
    return {right_to_left ? -x : x, y};
}

}  // namespace harvel::ui::memory
