#pragma once
// The kit's flat edges: filled boxes, one-point separators, etched lines
// (a shadow row beside a light one) and group frames. All are raw boxes on
// the physical-pixel grid, so a one-point line stays one pixel row sharp
// at any scale; separators, etched lines and a frame's gap mirror inside
// a right-to-left frame, a box and a frame's rectangle do not.

#include <optional>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

void paint_box(const Painter& painter, const Rect& rect, Colour colour);

// Inclusive pixel corners; y1 ≤ y2. A horizontal one-point line is
// (x1, y, x2, y); the ends may come in either order.
void paint_separator(const Painter& painter, float x1, float y1, float x2, float y2, Colour colour);

// Horizontal, two rows high, in "etch.shadow" and "etch.light".
void paint_etched_line(const Painter& painter, float x, float y, float width);

// The first and last pixel column left open in the top row, both included.
struct FrameGap {
    float first = 0;
    float last = 0;
};
// One-point lines in "group.line"; only the gap mirrors.
void group_frame(const Painter& painter, const Rect& rect, std::optional<FrameGap> gap);

}  // namespace harvel::ui::widgets
