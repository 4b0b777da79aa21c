#pragma once
// Pixel art drawn point by point: one filled point-square at (x, y),
// mirrored as a one-point column inside a right-to-left frame, so glyphs
// such as the tree's expander boxes and dotted lines keep their exact
// pattern at any scale and in either direction.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

void fill_point(const Painter& painter, float x, float y, Colour colour);

}  // namespace harvel::ui::widgets
