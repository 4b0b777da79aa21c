#pragma once
// The frame of a flyout panel (menus, drop-down lists): filled in "menu"
// with the theme's "radius.flyout" corners, a one-point "menu.border"
// outline lying inside the rectangle.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::chrome {

void paint_flyout(const widgets::Painter& painter, const widgets::Rect& rect);

}  // namespace harvel::ui::chrome
