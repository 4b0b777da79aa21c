#pragma once
// The path a pointer may take from a submenu row to its open submenu
// across the other rows without closing it: the triangle between the
// point last seen over the submenu row and the submenu's near edge, with
// a tolerance of the distance to that edge's top corner.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::chrome {

// `anchor` the pointer's last place over the submenu row, `submenu` the
// open submenu's rect and `pointer` where it is now, all in one space.
bool in_safe_triangle(widgets::Point anchor, const widgets::Rect& submenu, widgets::Point pointer);

// How long the pointer may rest on another row inside the triangle, and
// how often the triangle is looked at again while it does.
inline constexpr double submenu_leave_grace = 0.35;
inline constexpr double submenu_leave_recheck = 0.06;

}  // namespace harvel::ui::chrome
