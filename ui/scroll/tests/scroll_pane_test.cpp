// The scroll pane around dialog bodies: which bars it shows at whole and
// fractional scales, its right-to-left layout, following the keyboard
// focus with 4 points to spare (and only when the focus changes), the
// wheel left to an inner scrolled text, and its frames restored when a
// body throws.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "scroll_support.h"
#include "i18n/ui_locale.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scroll {
namespace {

using namespace testing;

const Rect area{0, 0, 400, 300};

TEST(PaneLayout, BarsShowOnlyForMoreThanOnePhysicalPixelOver) {
    struct Case {
        const char* what;
        float width, height, ppp;
        bool vertical, horizontal;
    };
    // What counts is the excess in physical pixels after rounding, and it must be above 1: 0.6 ×
    // 1.5 = 0.9 rounds to 1 and shows nothing. A bar takes 17 points from the other direction,
    // which can call up the second one. A width of 390 fits in 400 but not in 383, and a height of
    // 290 fits in 300 but not in 283.
    const Case cases[] = {
        {"1 point taller at 1 pixel a point: no bar", 400, 301, 1, false, false},
        {"2 points taller: the vertical bar", 380, 302, 1, true, false},
        {"0.6 points taller at 1.5: 0.9 pixels, no bar", 400, 300.6f, 1.5f, false, false},
        {"1 point taller at 1.5: 1.5 pixels round to 2, a bar", 380, 301, 1.5f, true, false},
        {"a width that fits only without the vertical bar gets both", 390, 350, 1, true, true},
        {"a height that fits only without the horizontal bar gets both", 500, 290, 1, true, true},
        {"wider only: the horizontal bar alone", 500, 200, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaneLayout layout = pane_layout(area, c.width, c.height, c.ppp, false);
        EXPECT_EQ(layout.vertical, c.vertical);
        EXPECT_EQ(layout.horizontal, c.horizontal);
    }
}

// Both bars take 17 points, so the viewport is 383 by 283 in either direction. Right to left it
// moves to 17 … 400, and content 600 wide starts at 400 − 600 = −200. An x offset then adds to the
// origin instead of being taken from it: 50 gives −150. The y offset works the same in both
// directions.
TEST(PaneLayout, RightToLeftTheBarIsLeftTheCornerBottomLeftAndTheContentAtTheRightEdge) {
    const PaneLayout ltr = pane_layout(area, 600, 400, 1, false);
    EXPECT_EQ(ltr.viewport, (Rect{0, 0, 383, 283}));
    EXPECT_EQ(ltr.vertical_bar, (Rect{383, 0, 400, 283}));
    EXPECT_EQ(ltr.horizontal_bar, (Rect{0, 283, 383, 300}));
    EXPECT_EQ(ltr.corner, (Rect{383, 283, 400, 300}));
    EXPECT_EQ(content_origin(ltr, 600, {0, 0}, false).x, 0);

    const PaneLayout rtl = pane_layout(area, 600, 400, 1, true);
    EXPECT_EQ(rtl.viewport, (Rect{17, 0, 400, 283}));
    EXPECT_EQ(rtl.vertical_bar, (Rect{0, 0, 17, 283}));
    EXPECT_EQ(rtl.horizontal_bar, (Rect{17, 283, 400, 300}));
    EXPECT_EQ(rtl.corner, (Rect{0, 283, 17, 300}));
    const memory::Point origin = content_origin(rtl, 600, {0, 0}, true);
    EXPECT_EQ(origin.x + 600, 400) << "the content's right edge meets the viewport's";
    EXPECT_EQ(content_origin(rtl, 600, {50, 20}, true).x, origin.x + 50) << "an x offset reveals the left part";
    EXPECT_EQ(content_origin(rtl, 600, {50, 20}, true).y, -20);
}

class ScrollPane : public ScrollTest {};

const memory::UiId pane_id = memory::root_id("dialog");
constexpr float design_width = 600;
constexpr float design_height = 400;

// A body with two focusable fields, at the top and at the bottom of the
// design, and an optional inner text box.
struct Body {
    bool inner_text = false;
    memory::UiId top = memory::root_id("top-field");
    memory::UiId bottom = memory::root_id("bottom-field");
    memory::Point origin;

    void operator()(WidgetUi& ui, memory::Point at) {
        origin = at;
        memory::interact(ui, top, Rect{at.x + 20, at.y + 10, at.x + 200, at.y + 30}, memory::Sense::click_focus);
        memory::interact(ui, bottom, Rect{at.x + 20, at.y + 370, at.x + 200, at.y + 390}, memory::Sense::click_focus);
        if (inner_text) {
            // Ten lines where five fit, (76 − 6) / 14, leave a range of 5, so a notch of three
            // lines is used up by the text without reaching its end.
            const std::string_view text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
            winui::scrolled_text(ui, memory::root_id("inner"), Rect{at.x + 20, at.y + 50, at.x + 300, at.y + 126},
                                 text, 0xFF000000u, 14, false);
        }
    }
};

// Reads the pair the pane keeps under its "pane" child id. A pane that has stored nothing yet
// reads as offset 0, 0.
memory::ScrollPair pane_offsets() {
    return ui_store().get<memory::ScrollPair>(memory::child_id(pane_id, "pane")).value_or(memory::ScrollPair{});
}

TEST_F(ScrollPane, TabBringsAFieldInWithFourPointsAndScrollingAwayKeepsItsPlace) {
    HeadlessWindow window(400, 300);
    Body body;
    const auto run = [&] {
        recorded(window, [&](WidgetUi& ui) {
            winui::scroll_pane(ui, pane_id, area, design_width, design_height, std::ref(body));
        });
    };
    run();
    // Starts from no focus at all, so the first Tab lands on the top field and the second on the
    // bottom one.
    memory::ui_memory::clear_focus();
    window.push(press(Key::Tab));
    run();  // the focus moves to the top field for the next frame
    window.push(press(Key::Tab));
    run();
    run();  // the bottom field has it: 390 − 283 + 4
    EXPECT_EQ(pane_offsets().y, 111);
    // One more frame, so that the body is placed with the offset just stored; origin shows where
    // the body ran, not where it will run next.
    run();
    EXPECT_EQ(body.origin.y, -111);

    // The move gets a frame of its own, so the notch that follows finds the pointer already over
    // the body.
    window.push(move_to(200, 100));
    run();
    window.push(notch(1));
    run();
    EXPECT_EQ(pane_offsets().y, 111 - 48) << "a notch back: three lines of 16 points";
    run();
    // At offset 63 the bottom field lies at 307 to 327, below the viewport's 283 points. A pane
    // that followed the focus in each frame would go back to 111 here, and the wheel could never
    // leave a focused field.
    run();
    EXPECT_EQ(pane_offsets().y, 63) << "the focus stayed, so the pane was not pulled back";

    window.push(press(Key::Tab, shift));
    run();
    run();  // the top field: its top 4 points below the viewport's
    // The top field starts at 10, so 10 − 4 = 6. The pane moves just far enough for the margin and
    // does not go on to 0.
    EXPECT_EQ(pane_offsets().y, 6);
}

TEST_F(ScrollPane, TheWheelOverAnInnerTextScrollsOnlyThatText) {
    HeadlessWindow window(400, 300);
    Body body;
    body.inner_text = true;
    const auto run = [&] {
        recorded(
            window,
            [&](WidgetUi& ui) { winui::scroll_pane(ui, pane_id, area, design_width, design_height, std::ref(body)); },
            true);
    };
    run();
    window.push(move_to(100, 80));  // over the text box
    run();
    window.push(notch(-1));
    run();
    // The text keeps its position in lines under its own id, the pane in points under its child
    // id. One notch is therefore 3 here and 3 × 16 = 48 for the pane below.
    EXPECT_EQ(ui_store().get<memory::Number>(memory::root_id("inner"))->value, 3);
    EXPECT_EQ(pane_offsets().y, 0);
    window.push(move_to(350, 200));  // over the body, off the text
    run();
    window.push(notch(-1));
    run();
    EXPECT_EQ(pane_offsets().y, 48);
    EXPECT_EQ(ui_store().get<memory::Number>(memory::root_id("inner"))->value, 3);
    window.push(move_to(390, 100));  // over the bar
    run();
    window.push(notch(-1));
    run();
    EXPECT_EQ(pane_offsets().y, 48) << "the wheel over the bar scrolls nothing";
}

TEST_F(ScrollPane, WithoutBarsTheBodyRunsAtTheCornerAndTheKeptOffsetsComeBackClamped) {
    HeadlessWindow window(400, 300);
    Body body;
    // Offsets are put in before the first frame, as if kept from an earlier use of the pane. The x
    // of 500 is beyond any valid position; the y of 50 is within the later range of 400 − 283 =
    // 117.
    ui_store().put(memory::child_id(pane_id, "pane"), memory::ScrollPair{500, 50});
    recorded(window, [&](WidgetUi& ui) {
        winui::scroll_pane(ui, pane_id, Rect{5, 7, 405, 307}, 300, 200, std::ref(body));
    });
    // Without bars the kept offsets are not applied: the body runs at the corner of its rectangle,
    // not at 5 − 500. They are not overwritten either, so a pane that shrinks again can use them.
    EXPECT_EQ(body.origin.x, 5);
    EXPECT_EQ(body.origin.y, 7);
    EXPECT_EQ(pane_offsets().x, 500) << "left as it was";
    recorded(window, [&](WidgetUi& ui) {
        winui::scroll_pane(ui, pane_id, area, design_width, design_height, std::ref(body));
    });
    // Content 600 wide in a viewport of 383 leaves at most 217 to scroll, so 500 is cut to that.
    EXPECT_EQ(body.origin.x, -(600 - 383)) << "the x offset clamped to the content's excess";
    EXPECT_EQ(body.origin.y, -50);
}

TEST_F(ScrollPane, RightToLeftTheHorizontalThumbStartsAtTheRightEnd) {
    // Look and language are set before the frame is painted. The classic thumb is 13 points across
    // a 17-point bar, which puts its top edge 2 points below the bar's, the 283 + 2 searched for
    // below.
    use_bar_look(classic_look);
    i18n::set_ui_language("fa");
    HeadlessWindow window(400, 300);
    Body body;
    const widgets::PaintRecord record = recorded(window, [&](WidgetUi& ui) {
        winui::scroll_pane(ui, pane_id, area, design_width, design_height, std::ref(body));
    });
    const theme::Palette& palette = theme::active_palette();
    const auto thumb = std::ranges::find_if(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "box" && item.colour == palette.scroll_thumb && item.rect.y0 == 283 + 2;
    });
    // Stops the test here when no thumb was painted, because the next line reads through the
    // iterator.
    ASSERT_NE(thumb, record.end());
    // The horizontal bar covers 17 to 400 and its first arrow takes the right 17 points, so at
    // offset 0 the thumb ends at 383.
    EXPECT_EQ(thumb->rect.x1, 400 - 17);
    EXPECT_TRUE(std::ranges::any_of(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "box" && item.colour == palette.scroll_corner && item.rect == Rect{0, 283, 17, 300};
    })) << "the corner bottom-left";
    EXPECT_EQ(body.origin.x, 400 - 600);
}

TEST_F(ScrollPane, ABodyThatThrowsLeavesTheFramesAsTheyWere) {
    HeadlessWindow window(400, 300);
    bool thrown = false;
    bool clip_restored = false;
    recorded(window, [&](WidgetUi& ui) {
        // Caught inside the frame, so that the window can finish it and the clip can be looked at
        // while this ui still exists.
        try {
            winui::scroll_pane(ui, pane_id, area, design_width, design_height,
                               [](WidgetUi&, memory::Point) -> int { throw std::runtime_error("body"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        clip_restored = !ui.memory().area_clip.has_value();
    });
    // Shows that the body really ran; otherwise the two checks after it would hold without testing
    // anything.
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(clip_restored);
    EXPECT_FALSE(widgets::pop_mirror()) << "no frame left on the stack";
}

}  // namespace
}  // namespace harvel::ui::scroll
