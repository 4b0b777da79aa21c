#pragma once
// The tree's pixel art, the same at every theme and drawn point by point:
// the triangle expanders as intensity tables blended between the tree's
// background and its expander colour, the fixed 9 × 9 plus and minus
// boxes, and dotted lines whose dots fall on even distances from the
// tree's top. Every x is mirrored inside a right-to-left frame.

#include <cstdint>
#include <span>

#include <optional>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::chrome {

struct Glyph {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> values;  // row by row
};
Glyph collapsed_triangle();
Glyph expanded_triangle();

// 32 leaves the point empty (none); any other v paints
// tree + (expander − tree) × (v − 32) / 223 per channel, rounded, opaque.
std::optional<theme::Colour> triangle_colour(std::uint8_t v, theme::Colour tree, theme::Colour expander);

// The box's colour at (column, row), both 0 … 8.
theme::Colour expander_box_colour(int column, int row, bool expanded);

// The expander of a row at `y` whose scrolled left edge is x0.
void paint_triangle_expander(const widgets::Painter& painter, float x0, float y, bool expanded, theme::Colour tree,
                             theme::Colour expander);
void paint_box_expander(const widgets::Painter& painter, float x0, float y, bool expanded);

// A dotted vertical line at x from y_from to y_to (both included): a dot
// where the distance below `origin`, cut to a whole number, is even; only
// within [low, high).
void paint_dotted_vline(const widgets::Painter& painter, float x, float y_from, float y_to, float origin, float low,
                        float high, theme::Colour colour);
// Dots at x_from, x_from + 2, … x_to on row y.
void paint_dotted_hline(const widgets::Painter& painter, float x_from, float x_to, float y, theme::Colour colour);

}  // namespace harvel::ui::chrome
