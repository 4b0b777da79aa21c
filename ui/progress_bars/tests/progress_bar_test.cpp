// Progress bars in each "progress" look: the sweep's segment over time,
// the blocks' positions, clamped and not-a-number fractions, and the fill
// from the right in a right-to-left mirror frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "i18n/ui_locale.h"
#include "paint_support.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/gradient.h"

namespace harvel::ui::progress_bars {
namespace {

using widgets::PaintedItem;

enum Look : std::uint8_t { line = 0, bar = 1, blocks = 2, gloss = 3 };

class Bars : public widgets::testing::DrawListTest {
protected:
    void use(Look look) {
        widgets::testing::publish_test_theme([&](theme::Theme& t) {
            t.controls.progress = look;
            t.sizes.border = 1;
            t.sizes.radius = 4;
            t.sizes.radius_button = 3;
        });
        clear();
    }
    const theme::Palette& palette() { return theme::active_palette(); }
    // The colour a styled bar's mesh starts with: the gloss's top stop.
    Colour gloss_top(Colour base) {
        return widgets::gloss_stops(widgets::GlossLook::aero, base, palette().gloss)[0].colour;
    }
    std::vector<PaintedItem> painted(std::string_view kind, Colour colour) {
        std::vector<PaintedItem> out;
        for (const PaintedItem& item : record())
            if (item.kind == kind && item.colour == colour) out.push_back(item);
        return out;
    }
};

TEST(ProgressFill, TheSweepCrossesTheBarOnceEveryOneAndTwoThirdsSeconds) {
    struct Case {
        double time;
        float from, to;
    };
    const Case cases[] = {{0, 0, 0}, {0.5, 0.02f, 0.42f}, {1.5, 0.86f, 1}, {1.0 / 0.6 + 0.5, 0.02f, 0.42f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const Filled f = progress_fill(false, 0.7f, c.time);
        EXPECT_NEAR(f.from, c.from, 1e-4);
        EXPECT_NEAR(f.to, c.to, 1e-4);
    }
    const Filled over = progress_fill(true, 1.7f, 0);
    EXPECT_EQ(over.to, 1);
    EXPECT_EQ(progress_fill(true, -2, 0).to, 0);
}

TEST_F(Bars, TheSweepAtItsStartPaintsOnlyTheTrack) {
    use(line);
    paint_progress(painter(), {0, 0, 100, 10}, false, 0, 0);
    EXPECT_EQ(painted("fill", palette().progress_bar).size(), 0u);
    const auto track = painted("fill", palette().progress_track);
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0].rect.width(), 100);
    EXPECT_EQ(track[0].rect.height(), 1);  // through the middle, on the pixel grid
    EXPECT_NEAR(track[0].rect.y0, 4.5f, 0.5f);

    clear();
    paint_progress(painter(), {0, 0, 100, 10}, false, 0, 0.5);
    const auto filled = painted("fill", palette().progress_bar);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_NEAR(filled[0].rect.x0, 2, 1e-3);
    EXPECT_NEAR(filled[0].rect.x1, 42, 1e-3);
}

TEST_F(Bars, BlocksOfSixPointsStepByEightAndTheLastRunsPastTheFill) {
    use(blocks);
    // Border 1 + 2 on each side: the inner box is 100 × 10.
    paint_progress(painter(), {10, 0, 116, 16}, true, 0.5f, 0);
    std::vector<float> starts;
    for (const PaintedItem& item : painted("mesh", palette().progress_bar)) {
        EXPECT_FLOAT_EQ(item.rect.width(), 6);
        starts.push_back(item.rect.x0 - 13);
    }
    EXPECT_EQ(starts, (std::vector<float>{0, 8, 16, 24, 32, 40, 48}));
    EXPECT_EQ(painted("stroke", palette().meter_edge).size(), 1u);

    // A fill that starts inside a block paints that block from the fill's start.
    clear();
    EXPECT_TRUE(paint_styled_bar(painter(), {10, 0, 116, 16}, 0.1f, 0.2f, palette().meter_fill, false));
    std::vector<Rect> parts;
    for (const PaintedItem& item : painted("mesh", palette().meter_fill)) parts.push_back(item.rect);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FLOAT_EQ(parts[0].x0, 23);
    EXPECT_FLOAT_EQ(parts[0].x1, 27);
    EXPECT_FLOAT_EQ(parts[1].x0, 29);
}

TEST_F(Bars, TheFlatLooksAreLeftToTheirCallers) {
    for (Look look : {line, bar}) {
        use(look);
        EXPECT_FALSE(paint_styled_bar(painter(), {0, 0, 100, 10}, 0, 1, palette().meter_fill, false));
        EXPECT_TRUE(record().empty());
    }
    use(gloss);
    EXPECT_TRUE(paint_styled_bar(painter(), {0, 0, 100, 10}, 0, 0.5f, palette().meter_fill, false));
}

class Mirrored : public Bars {
protected:
    void SetUp() override {
        Bars::SetUp();
        i18n::set_ui_language("fa");
    }
    void TearDown() override {
        i18n::set_ui_language("en");
        Bars::TearDown();
    }
};

TEST_F(Mirrored, AProgressBarFillsFromTheRight) {
    for (Look look : {line, bar, blocks, gloss}) {
        SCOPED_TRACE(static_cast<int>(look));
        use(look);
        widgets::MirrorScope frame(0, 200);
        paint_progress(painter(), {0, 0, 100, 16}, true, 0.25f, 0);
        const Colour bar_top = look == gloss ? gloss_top(palette().progress_bar) : palette().progress_bar;
        float least = 1e9f;
        for (const PaintedItem& item : record())
            if (item.colour == bar_top) least = std::min(least, item.rect.x0);
        EXPECT_GT(least, 170);  // the bar lies at 100..200 and fills its right quarter
    }
}

}  // namespace
}  // namespace harvel::ui::progress_bars
