// The categories pane's sums without a window: when each scroll bar is
// needed (one row more than fits brings the vertical bar, which can bring
// the horizontal one), the kept offsets clamped after rows went away, the
// width the pane asks for, and the expanders' pixel art.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/main/categories/tree_glyphs.h"
#include "ui/main/categories/tree_rows.h"

namespace harvel::ui::chrome {
namespace {

struct BarCase {
    const char* what;
    float content_width;
    std::size_t rows;
    bool vertical;
    bool horizontal;
    float rows_shown;
};

TEST(ChromeTreeLayout, BarsAppearExactlyWhenNeeded) {
    // A view 200 wide and 160 high: ten rows fit, eight beside a horizontal bar.
    const BarCase cases[] = {
        {"exactly ten rows fit", 150, 10, false, false, 10},
        {"one row more brings the vertical bar", 150, 11, true, false, 10},
        {"a row as wide as the view fits without bars", 200, 10, false, false, 10},
        {"as wide as the view, one row more: the vertical bar narrows it", 200, 11, true, true, 8},
        {"wider than the view: the horizontal bar costs rows", 250, 10, true, true, 8},
        {"wider, few rows: only the horizontal bar", 250, 5, false, true, 8},
        {"no rows: no bars", 0, 0, false, false, 10},
    };
    for (const BarCase& c : cases) {
        // Trace of 200 wide with 11 rows: 176 points exceed 160, so the vertical bar comes; 200
        // then exceeds 200 − 17 = 183, so the horizontal one follows; 160 − 17 = 143 leaves 8
        // whole rows. With 5 rows, 80 points fit in 143 and only the horizontal bar stays.
        const TreeBars bars = tree_bars(c.content_width, c.rows, 200, 160);
        EXPECT_EQ(bars.vertical, c.vertical) << c.what;
        EXPECT_EQ(bars.horizontal, c.horizontal) << c.what;
        EXPECT_EQ(bars.rows_shown, c.rows_shown) << c.what;
        EXPECT_EQ(bars.visible_width, c.vertical ? 183 : 200) << c.what;
    }
    // floor(10 / 16) is 0, which is raised to 1.
    EXPECT_EQ(tree_bars(0, 3, 200, 10).rows_shown, 1) << "at least one row shows";
}

TEST(ChromeTreeLayout, OffsetsAreClampedAndWhole) {
    const TreeBars bars = tree_bars(300, 30, 200, 160);  // both bars, 8 rows, 183 wide
    struct Case {
        const char* what;
        TreeOffsets kept;
        std::size_t rows;
        TreeOffsets expected;
    };
    // The last top row is the row count minus 8, and the last point is 300 − 183 = 117. So 12 rows
    // limit 25 to 4 and 500 to 117, while 4 rows would give −4 and are held at 0.
    const Case cases[] = {
        {"within range, rounded", {3.4f, 20.6f}, 30, {3, 21}},
        {"past the end after collapsing", {25, 500}, 12, {4, 117}},
        {"fewer rows than shown", {7, 0}, 4, {0, 0}},
        {"negative", {-2, -40}, 30, {0, 0}},
    };
    for (const Case& c : cases) {
        // The same bars serve every case, so 8 rows show even where the row count is smaller than
        // the 30 they were worked out for.
        const TreeOffsets got = clamp_tree_offsets(c.kept, c.rows, 300, bars);
        EXPECT_EQ(got.rows, c.expected.rows) << c.what;
        EXPECT_EQ(got.points, c.expected.points) << c.what;
    }
}

TEST(ChromeTreeLayout, TheTreeIsAsWideAsItsWidestRow) {
    // A made-up font of 6 points a character keeps the sums exact and independent of real fonts:
    // the 13 characters of "All Downloads" are 78 points.
    const auto measure = [](std::string_view text) { return 6.0f * static_cast<float>(text.size()); };
    std::vector<TreeRow> rows(3);
    rows[0].label = "All Downloads";  // 78 + 43 + 5, with "(12)" 24 + 5 more
    rows[0].has_count = true;
    rows[0].count = 12;
    rows[1].label = "Documents";  // 54 + 62 + 5
    rows[1].level = 1;
    rows[2].label = "Unfinished";  // 60 + 43 + 5
    // The content: label offset + label + 5, + count + 5.
    EXPECT_EQ(tree_content_width(rows, measure), 51 + 78 + 5 + 24 + 5);
}

TEST(ChromeTreeLayout, ExpanderArtBlendsAndBoxes) {
    const theme::Colour tree = theme::rgb(255, 255, 255);
    const theme::Colour expander = theme::rgb(38, 38, 38);
    EXPECT_FALSE(triangle_colour(32, tree, expander)) << "32 leaves the point empty";
    EXPECT_EQ(triangle_colour(255, tree, expander), expander);
    // 255 + (38 − 255) × (141 − 32) / 223 = 148.93…
    EXPECT_EQ(triangle_colour(141, tree, expander), theme::rgb(149, 149, 149));
    EXPECT_EQ(triangle_colour(33, tree, expander), theme::rgb(254, 254, 254));
    // Both tables hold 54 values, with width and height swapped between the two triangles.
    EXPECT_EQ(collapsed_triangle().values.size(), 6u * 9u);
    EXPECT_EQ(expanded_triangle().values.size(), 9u * 6u);

    struct Point {
        int column, row;
        bool expanded;
        theme::Colour colour;
    };
    // The points cover the corners, the edges, both strokes and the shaded inside. (4, 2) is
    // stroke in the plus but background in the minus, and (1, 4) lies just left of the horizontal
    // stroke, so it takes its row's background.
    const Point points[] = {
        {0, 0, false, theme::rgb(186, 187, 188)}, {8, 8, true, theme::rgb(186, 187, 188)},
        {4, 0, false, theme::rgb(145, 145, 145)}, {0, 4, true, theme::rgb(145, 145, 145)},
        {2, 4, false, theme::rgb(75, 99, 167)},   {6, 4, true, theme::rgb(75, 99, 167)},
        {1, 4, false, theme::rgb(250, 251, 251)}, {1, 5, false, theme::rgb(237, 237, 236)}, {4, 2, false, theme::rgb(41, 66, 114)},
        {4, 6, false, theme::rgb(41, 66, 114)},   {4, 4, false, theme::rgb(75, 99, 167)},
        {4, 2, true, theme::rgb(250, 251, 251)},  {4, 1, false, theme::rgb(252, 252, 252)},
        {4, 1, true, theme::rgb(250, 251, 251)},  {3, 7, true, theme::rgb(227, 227, 227)},
    };
    for (const Point& p : points)
        EXPECT_EQ(expander_box_colour(p.column, p.row, p.expanded), p.colour)
            << p.column << "," << p.row << (p.expanded ? " minus" : " plus");
}

}  // namespace
}  // namespace harvel::ui::chrome
