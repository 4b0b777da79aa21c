// Boxes, separators, etched lines and group frames on physical pixels: a
// one-point line is one pixel row at 1, 1.25 and 1.5 pixels per point, and
// the mirrored ones land on the reflected columns.

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "paint_support.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::widgets {
namespace {

using testing::publish_test_theme;

class Lines : public testing::DrawListTest {
protected:
    // The theme must be published before a test body runs, because the expected colours are read
    // from the active palette.
    void SetUp() override {
        DrawListTest::SetUp();
        publish_test_theme();
    }
    void TearDown() override {
        // Mirror frames and the language outlast a single test. Popping until none is left and
        // going back to "en" keeps a right-to-left test from mirroring the next one.
        while (pop_mirror()) {
        }
        i18n::set_ui_language("en");
        DrawListTest::TearDown();
    }
    std::vector<int> top_row_columns(float ppp) { return covered_columns_in_row(ppp, 0); }
};

TEST_F(Lines, BoxEdgesSnapToPhysicalPixelsAndKeepAtLeastOneRow) {
    struct Case {
        float ppp, y0, y1;
        std::vector<int> rows;
    };
    // Rows are half-open: edges snapped to 15 and 17 cover rows 15 and 16. At 1.5 the boxes 10..11
    // and 11..12 share the snapped edge 17, so they meet without a gap or an overlap.
    const Case cases[] = {
        {1.25f, 10.2f, 11.2f, {13}},      // edges 12.75 → 13 and 14.0 → 14
        {1.25f, 10.0f, 10.1f, {13}},      // both edges on 13: widened to 13..14
        {1.0f, 10.0f, 11.0f, {10}},
        {1.5f, 10.0f, 11.0f, {15, 16}},   // 16.5 rounds away from zero: 17
        {1.5f, 11.0f, 12.0f, {17}},
        {1.5f, 4.0f, 6.0f, {6, 7, 8}},
        {1.25f, 10.0f, 10.0f, {}},        // no height: nothing visible
        {1.0f, 12.0f, 10.0f, {}},         // inverted: nothing
    };
    for (const Case& c : cases) {
        clear();
        paint_box(painter(c.ppp), {0, c.y0, 4, c.y1}, theme::white);
        EXPECT_EQ(covered_rows(c.ppp), c.rows) << c.ppp << " " << c.y0 << ".." << c.y1;
    }
}

TEST_F(Lines, SeparatorEndsInEitherOrderPaintTheSamePixels) {
    paint_separator(painter(1.25f), 3, 4, 17, 4, theme::white);
    const auto forward = covered_pixels(1.25f);
    clear();
    paint_separator(painter(1.25f), 17, 4, 3, 4, theme::white);
    // The maps hold each pixel with its colour, so both must agree, not just the covered area.
    EXPECT_EQ(covered_pixels(1.25f), forward);
    EXPECT_EQ(covered_rows(1.25f), (std::vector<int>{5}));  // 5 and 6.25 → 6
}

TEST_F(Lines, SeparatorInsideMirrorFrameMovesColumnZeroToNinetyNine) {
    i18n::set_ui_language("fa");
    MirrorScope frame(0, 100);
    // Both ends are painted, so 0 to 9 covers ten rows. The column spans [0, 1), which reflects to
    // [99, 100).
    paint_separator(painter(), 0, 0, 0, 9, theme::white);
    const auto pixels = covered_pixels(1);
    ASSERT_EQ(pixels.size(), 10u);
    for (const auto& [pixel, colour] : pixels) EXPECT_EQ(pixel.first, 99);
}

TEST_F(Lines, EtchedLinesPutTheShadowBesideTheLight) {
    const auto& palette = theme::active_palette();
    paint_etched_line(painter(), 10, 0, 20);
    auto pixels = covered_pixels(1);
    EXPECT_EQ((pixels[{10, 0}]), palette.etch_shadow);
    EXPECT_EQ((pixels[{28, 0}]), palette.etch_shadow);
    EXPECT_EQ((pixels[{29, 0}]), palette.etch_light);
    EXPECT_EQ((pixels[{10, 1}]), palette.etch_light);
    // Two rows of 20 pixels: the upper one is shadow up to column 28 and light at 29, the lower
    // one starts light.
    EXPECT_EQ(pixels.size(), 40u);

    // Mirrored in (0, 100), the horizontal line's span [10, 30) becomes
    // [70, 90) and keeps its light end on the right.
    i18n::set_ui_language("fa");
    MirrorScope frame(0, 100);
    clear();
    paint_etched_line(painter(), 10, 0, 20);
    pixels = covered_pixels(1);
    EXPECT_EQ((pixels[{70, 0}]), palette.etch_shadow);
    // Reflecting pixel by pixel would have put the light end at column 70; only the span moves, so
    // the light still falls from the same side.
    EXPECT_EQ((pixels[{89, 0}]), palette.etch_light);
}

// `to` is exclusive but both gap ends are inclusive: (0, 200, 10, 60) gives 0..9 and 61..199, 149
// columns.
std::vector<int> columns_except(int from, int to, int gap_first, int gap_last) {
    std::vector<int> out;
    for (int x = from; x < to; ++x)
        if (x < gap_first || x > gap_last) out.push_back(x);
    return out;
}

TEST_F(Lines, GroupFrameLeavesItsGapOpenAndMirrorsOnlyTheGap) {
    const Rect rect{0, 0, 200, 100};
    group_frame(painter(), rect, FrameGap{10, 60});
    EXPECT_EQ(top_row_columns(1), columns_except(0, 200, 10, 60));
    const auto pixels = covered_pixels(1);
    EXPECT_TRUE(pixels.contains({0, 50}));
    EXPECT_TRUE(pixels.contains({199, 50}));
    // The gap belongs to the top edge alone; the bottom row, 99, is unbroken.
    EXPECT_EQ(covered_columns_in_row(1, 99).size(), 200u);
    EXPECT_EQ((pixels.at({0, 50})), theme::active_palette().group_line);

    i18n::set_ui_language("fa");
    MirrorScope frame(0, 200);
    clear();
    group_frame(painter(), rect, FrameGap{10, 60});
    // Column x reflects to 199 - x, so the gap's ends 10 and 60 become 189 and 139 and swap order.
    EXPECT_EQ(top_row_columns(1), columns_except(0, 200, 139, 189));
    EXPECT_TRUE(covered_pixels(1).contains({0, 50}));  // the rectangle stays

    clear();
    // Still inside the mirror frame: without a gap the top edge is whole, so nothing is left over
    // from the frame painted before.
    group_frame(painter(), rect, std::nullopt);
    EXPECT_EQ(top_row_columns(1).size(), 200u);
}

}  // namespace
}  // namespace harvel::ui::widgets
