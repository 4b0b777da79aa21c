// The small marks: which of them mirror, and how. The expander keeps its
// place unless asked to mirror (the tree arrow), the chevron only changes
// side, the dot and the mixed check mirror their spans.

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "paint_support.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/marks.h"

namespace harvel::ui::widgets {
namespace {

class Marks : public testing::DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        testing::publish_test_theme([](theme::Theme& t) {
            t.sizes.radius_check = 2;
            t.sizes.chevron_width = 1.5f;
        });
    }
    void TearDown() override {
        while (pop_mirror()) {
        }
        i18n::set_ui_language("en");
        DrawListTest::TearDown();
    }
    void right_to_left(float left, float right) {
        i18n::set_ui_language("fa");
        push_mirror(left, right);
    }
};

TEST_F(Marks, ExpanderPointsAndMirrorsOnlyWhenAsked) {
    struct Case {
        bool open, rtl, mirrored;
        Rect bounds;
    };
    const Case cases[] = {
        {false, false, false, {12, 19, 17, 28}},  // pointing right
        {true, false, false, {10, 20, 18, 25}},   // pointing down
        {false, true, false, {12, 19, 17, 28}},   // the kit's expander stays put
        {false, true, true, {83, 19, 88, 28}},    // the tree arrow reflects in (0, 100)
        {true, false, true, {10, 20, 18, 25}},    // no active frame: nothing to mirror
    };
    for (const Case& c : cases) {
        if (c.rtl) right_to_left(0, 100);
        clear();
        paint_expander(painter(), 10, 20, c.open, c.mirrored);
        ASSERT_EQ(record().size(), 1u);
        EXPECT_EQ(record()[0].kind, "convex");
        EXPECT_EQ(record()[0].rect, c.bounds) << c.open << c.rtl << c.mirrored;
        EXPECT_EQ(record()[0].colour, theme::active_palette().text_muted);
        if (c.rtl) pop_mirror(), i18n::set_ui_language("en");
    }
}

TEST_F(Marks, MirroredTreeArrowPointsLeft) {
    right_to_left(0, 100);
    paint_expander(painter(), 10, 20, false, true);
    // The tip (x + 7 → 83) lies left of the base (x + 2 → 88); ImGui's
    // opaque core lies a little inside them.
    float tip = 1e9f, base = -1e9f;
    for (const ImDrawVert& v : list().VtxBuffer) {
        if ((v.col >> 24) == 0) continue;
        tip = std::min(tip, v.pos.x);
        base = std::max(base, v.pos.x);
    }
    EXPECT_NEAR(tip, 83, 1.0f);
    EXPECT_NEAR(base, 88, 1.0f);
    EXPECT_LT(tip, base - 3);
    EXPECT_FALSE(covered_pixels(1).empty());  // wound the right way: the fill is not inside out
}

TEST_F(Marks, ChevronTakesTheArrowZoneOfItsSide) {
    const Rect control{100, 10, 200, 32};
    paint_chevron(painter(), control);
    ASSERT_EQ(record().size(), 1u);
    EXPECT_EQ(record()[0].rect, (Rect{186, 18.5f, 194, 22.5f}));  // a = 180
    EXPECT_EQ(record()[0].colour, theme::active_palette().combo_chevron);

    right_to_left(0, 400);
    clear();
    paint_chevron(painter(), control);
    EXPECT_EQ(record()[0].rect, (Rect{107, 18.5f, 115, 22.5f}));  // a = 101, nothing reflected
}

TEST_F(Marks, TheMixedCheckMirrorsItsSpan) {
    paint_mixed_check(painter(), 10, 20);
    right_to_left(0, 100);
    clear();
    paint_mixed_check(painter(), 10, 20);
    ASSERT_EQ(record().size(), 2u);
    EXPECT_EQ(record()[0].rect, (Rect{77, 20, 90, 33}));
    EXPECT_EQ(record()[0].colour, theme::active_palette().check_on);
    EXPECT_EQ(record()[1].kind, "line");
    EXPECT_EQ(record()[1].rect, (Rect{80, 26.5f, 87, 26.5f}));  // ym = floor(26.5) + 0.5
    EXPECT_EQ(record()[1].colour, theme::active_palette().check_mark);
}

}  // namespace
}  // namespace harvel::ui::widgets
