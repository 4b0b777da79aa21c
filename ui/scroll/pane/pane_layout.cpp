/*
 * Works out a pane's bars, viewport and drawing origin from plain numbers, with no state kept
 * between calls. The layout comes first, since the clamp and the origin both read its viewport.
 */
#include "ui/scroll/pane/pane_layout.h"

#include <algorithm>
#include <cmath>

#include "ui/scroll/bar/bar_geometry.h"

namespace harvel::ui::scroll {

// At one pixel per point an excess of 1.4 rounds to 1 and still fits, while 1.5 rounds to 2 and
// overflows.
bool overflows(float excess, float pixels_per_point) { return std::round(excess * pixels_per_point) > 1; }

PaneLayout pane_layout(const memory::Rect& area, float content_width, float content_height,
                       float pixels_per_point, bool right_to_left) {
    PaneLayout layout;
    const float width = area.width();
    const float height = area.height();
    layout.vertical = overflows(content_height - height, pixels_per_point);
    layout.horizontal =
        overflows(content_width - (layout.vertical ? width - bar_thickness : width), pixels_per_point);
    // The horizontal bar takes room the content's height may then need.
    if (layout.horizontal && !layout.vertical) {
        // Content 90 high fits an area of 100, but not the 83 left above a horizontal bar. The
        // width needs no second look, as losing more of it can't make the content fit.
        layout.vertical = overflows(content_height - (height - bar_thickness), pixels_per_point);
    }
    memory::Rect& view = layout.viewport;
    view = area;
    if (layout.vertical && right_to_left) view.x0 += bar_thickness;
    if (layout.vertical && !right_to_left) view.x1 -= bar_thickness;
    if (layout.horizontal) view.y1 -= bar_thickness;
    const float bar_x = right_to_left ? area.x0 : view.x1;
    // The bar rectangles are filled in even for a bar that isn't shown, so callers must look at
    // the flags first.
    layout.vertical_bar = {bar_x, view.y0, bar_x + bar_thickness, view.y1};
    layout.horizontal_bar = {view.x0, view.y1, view.x1, area.y1};
    layout.corner = {bar_x, view.y1, bar_x + bar_thickness, area.y1};
    return layout;
}

memory::ScrollPair clamp_offsets(memory::ScrollPair offsets, const PaneLayout& layout, float content_width,
                                 float content_height) {
    return {clamp_offset(offsets.x, content_width, layout.viewport.width()),
            clamp_offset(offsets.y, content_height, layout.viewport.height())};
}

memory::Point content_origin(const PaneLayout& layout, float content_width, memory::ScrollPair offsets,
                             bool right_to_left) {
    // Right to left, content 150 wide in a viewport 0 … 100 starts at −50 for offset 0 and at 0
    // for offset 50, so a growing offset moves it right.
    const float x = right_to_left ? layout.viewport.x1 - content_width + offsets.x : layout.viewport.x0 - offsets.x;
    return {std::round(x), std::round(layout.viewport.y0 - offsets.y)};
}

}  // namespace harvel::ui::scroll
