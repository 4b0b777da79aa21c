/*
 * Decides from the signs of three edge cross products whether a point lies in the triangle of
 * anchor and near edge; taking all positive or all negative alike serves a submenu on either side.
 */
#include "ui/main/menus/safe_triangle.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::chrome {

bool in_safe_triangle(widgets::Point anchor, const widgets::Rect& submenu, widgets::Point pointer) {
    const float top = submenu.y0;
    const float bottom = submenu.y1;
    const float e = anchor.x <= (submenu.x0 + submenu.x1) / 2 ? submenu.x0 : submenu.x1;
    const float ax = anchor.x;
    const float ay = anchor.y;
    const float px = pointer.x;
    const float py = pointer.y;
    const float e1 = (py - ay) * (e - ax) - (px - ax) * (top - ay);
    const float e2 = -(bottom - top) * (px - e);
    const float e3 = (py - bottom) * (ax - e) - (ay - bottom) * (px - e);
    // Against the first edge, whose length this is, it allows one point of slack.
    const float tolerance = std::max(1.0F, std::hypot(e - ax, top - ay));
    const bool all_above = e1 >= -tolerance && e2 >= -tolerance && e3 >= -tolerance;
    const bool all_below = e1 <= tolerance && e2 <= tolerance && e3 <= tolerance;
    return all_above || all_below;
}

}  // namespace harvel::ui::chrome
