/*
 * Computes and paints the small marks of the tree, one point at a time. Triangles go through a
 * table of intensities that is blended between two theme colours, while the boxes take fixed
 * colours worked out from column and row. The painting functions keep no state and take the row's
 * left edge and top, so the caller must already have applied the scroll offsets.
 */
#include "ui/main/categories/tree_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/points.h"

namespace harvel::ui::chrome {
namespace {

using theme::rgb;

constexpr std::array<std::uint8_t, 6 * 9> collapsed_values{
    201, 149, 35,  32,  32,  32,   //
    141, 217, 151, 35,  32,  32,   //
    33,  141, 217, 151, 35,  32,   //
    32,  33,  141, 217, 151, 34,   //
    32,  32,  34,  187, 217, 74,   //
    32,  33,  141, 217, 141, 33,   //
    33,  141, 217, 141, 33,  32,   //
    141, 217, 141, 33,  32,  32,   //
    201, 141, 33,  32,  32,  32,   //
};

constexpr std::array<std::uint8_t, 9 * 6> expanded_values{
    236, 173, 35,  32,  32,  32,  33,  163, 236,  //
    163, 255, 176, 35,  32,  33,  164, 255, 163,  //
    33,  164, 255, 168, 34,  164, 255, 164, 33,   //
    32,  33,  164, 255, 219, 255, 164, 33,  32,   //
    32,  32,  33,  164, 255, 164, 33,  32,  32,   //
    32,  32,  32,  33,  83,  33,  32,  32,  32,   //
};

// v = 32 gives `from` and v = 255 gives `to`. Doubles are used because the difference may be
// negative, and the clamp catches values below 32: from 255 to 38 at v = 0 comes to about 286 and
// is held at 255.
std::uint8_t blend(std::uint8_t from, std::uint8_t to, std::uint8_t v) {
    const double value = from + (static_cast<double>(to) - from) * (v - 32.0) / 223.0;
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

void paint_glyph(const widgets::Painter& painter, const Glyph& glyph, float x, float y, theme::Colour tree,
                 theme::Colour expander) {
    // Values are stored row by row, so a point's index is row × width + column. Points without a
    // colour are skipped and keep what was painted there before.
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column)
            if (const auto colour =
                    triangle_colour(glyph.values[static_cast<std::size_t>(row * glyph.width + column)], tree, expander))
                widgets::fill_point(painter, x + static_cast<float>(column), y + static_cast<float>(row), *colour);
}

}  // namespace

// The span points at a constant table that lives as long as the program, so a Glyph can be copied
// and kept freely.
Glyph collapsed_triangle() { return {.width = 6, .height = 9, .values = collapsed_values}; }
Glyph expanded_triangle() { return {.width = 9, .height = 6, .values = expanded_values}; }

std::optional<theme::Colour> triangle_colour(std::uint8_t v, theme::Colour tree, theme::Colour expander) {
    if (v == 32) return std::nullopt;
    return rgb(blend(theme::red_of(tree), theme::red_of(expander), v),
               blend(theme::green_of(tree), theme::green_of(expander), v),
               blend(theme::blue_of(tree), theme::blue_of(expander), v));
}

// The order of the tests matters: corners come before edges, and the horizontal stroke before the
// vertical one, so the plus's centre (4, 4) takes the horizontal stroke's colour.
theme::Colour expander_box_colour(int column, int row, bool expanded) {
    const bool edge_column = column == 0 || column == 8;
    const bool edge_row = row == 0 || row == 8;
    if (edge_column && edge_row) return rgb(186, 187, 188);
    if (edge_column || edge_row) return rgb(145, 145, 145);
    if (row == 4 && column >= 2 && column <= 6) return rgb(75, 99, 167);
    if (!expanded && column == 4 && row >= 2 && row <= 6) return rgb(41, 66, 114);
    static constexpr std::array<theme::Colour, 7> plus_rows{
        rgb(252, 252, 252), rgb(252, 252, 252), rgb(250, 251, 251), rgb(250, 251, 251),
        rgb(237, 237, 236), rgb(227, 227, 227), rgb(227, 227, 227)};
    static constexpr std::array<theme::Colour, 7> minus_rows{
        rgb(250, 251, 251), rgb(250, 251, 251), rgb(250, 251, 251), rgb(237, 237, 236),
        rgb(237, 237, 236), rgb(227, 227, 227), rgb(227, 227, 227)};
    // Rows 0 and 8 have returned as edges, so row is 1 to 7 here and the index 0 to 6. A row
    // outside 0 to 8 would read past the table.
    return (expanded ? minus_rows : plus_rows)[static_cast<std::size_t>(row - 1)];
}

void paint_triangle_expander(const widgets::Painter& painter, float x0, float y, bool expanded, theme::Colour tree,
                             theme::Colour expander) {
    // The zone is cleared first, so the tree's lines stop at the glyph.
    widgets::paint_separator(painter, x0 + 11, y, x0 + 26, y + 15, tree);
    // The wide glyph covers columns 14 to 22 and the tall one 16 to 21, so both stay inside the
    // cleared zone and nearly share a centre.
    if (expanded) {
        paint_glyph(painter, expanded_triangle(), x0 + 14, y + 5, tree, expander);
    } else {
        paint_glyph(painter, collapsed_triangle(), x0 + 16, y + 4, tree, expander);
    }
}

// All 81 points are painted opaque, so lines underneath are covered without clearing the zone
// first.
void paint_box_expander(const widgets::Painter& painter, float x0, float y, bool expanded) {
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            widgets::fill_point(painter, x0 + 15 + static_cast<float>(column), y + 4 + static_cast<float>(row),
                                expander_box_colour(column, row, expanded));
}

void paint_dotted_vline(const widgets::Painter& painter, float x, float y_from, float y_to, float origin, float low,
                        float high, theme::Colour colour) {
    // Starting at the clipped top spares the loop the points out of view; if the line lies wholly
    // outside, last is below first and nothing is painted.
    const float first = std::max(y_from, std::floor(low));
    const float last = std::min(y_to, high - 1);
    for (float y = first; y <= last; ++y) {
        // Counting from origin and not from y_from keeps the dots of separate segments in one
        // pattern: with origin 108 and y_from 113, the first dot falls on 114.
        const auto distance = static_cast<long long>(y - origin);
        if (distance % 2 == 0) widgets::fill_point(painter, x, y, colour);
    }
}

void paint_dotted_hline(const widgets::Painter& painter, float x_from, float x_to, float y, theme::Colour colour) {
    // Dots count from x_from, so x_to gets one only at an even distance: 10 to 15 paints 10, 12
    // and 14.
    for (float x = x_from; x <= x_to; x += 2) widgets::fill_point(painter, x, y, colour);
}

}  // namespace harvel::ui::chrome
