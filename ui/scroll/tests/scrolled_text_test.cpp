// The scrolled text box: its bar only once the text has more lines than
// fit, the narrower wrap and range with the bar, the scroll keys whatever
// has the focus, the wheel over it, and its bar at the left edge in a
// right-to-left frame; a secondary click on it opens its copy menu.

#include <gtest/gtest.h>

#include <algorithm>

#include "scroll_support.h"
#include "i18n/ui_locale.h"
#include "ui/paragraphs/breaking/wrap_lines.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scroll {
namespace {

using namespace testing;

class ScrolledText : public ScrollTest {};

// Five lines of 14 points fit: (76 − 6) / 14.
const Rect box{10, 10, 310, 86};
// The text keeps the index of its first visible line under this id. The tests both set it in
// advance and read it back.
const memory::UiId box_id = memory::root_id("notes");

// Knows the bar by its track: a box in the track's colour, exactly 17 wide and starting exactly at
// left. For a box ending at 310 the bar is expected at 310 − 18 = 292, which leaves 1 point for
// the edge.
bool bar_painted(const widgets::PaintRecord& record, float left) {
    const theme::Colour track = theme::active_palette().scroll_track;
    return std::ranges::any_of(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "box" && item.colour == track && item.rect.x0 == left && item.rect.width() == 17;
    });
}

TEST_F(ScrolledText, TheBarShowsOnceALineIsOverAndTheTextWrapsNarrower) {
    struct Case {
        const char* what;
        std::string_view text;
        bool bar;
    };
    const Case cases[] = {{"five lines fit", "1\n2\n3\n4\n5", false},
                          {"six lines: one over", "1\n2\n3\n4\n5\n6", true},
                          {"an empty text", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        HeadlessWindow window(400, 200);
        const widgets::PaintRecord record = recorded(
            window, [&](WidgetUi& ui) { winui::scrolled_text(ui, box_id, box, c.text, 0xFF000000u, 14, true); }, true);
        EXPECT_EQ(bar_painted(record, box.x1 - 18), c.bar);
        const auto first_line = std::ranges::find_if(record, [](const auto& item) { return item.kind == "text"; });
        // An empty text paints no text item, so there is no first line to measure.
        if (!c.text.empty()) {
            ASSERT_NE(first_line, record.end());
            EXPECT_EQ(first_line->rect.x0, box.x0 + 6);
        }
    }

    // A paragraph whose range is counted at the narrower width.
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "a few words that wrap ";
    fresh();
    HeadlessWindow window(400, 200);
    std::size_t narrow_lines = 0;
    window.push(press(Key::End));
    recorded(
        window,
        [&](WidgetUi& ui) {
            // Counted inside the frame because wrapping needs the ui. The width is (310 − 21) −
            // (10 + 6) = 273: the 17-point bar, the 1-point edge and a gap of 3 on the right, and
            // a margin of 6 on the left.
            narrow_lines = paragraphs::winui::wrap_lines(ui, long_text, (box.x1 - 21) - (box.x0 + 6)).size();
            winui::scrolled_text(ui, box_id, box, long_text, 0xFF000000u, 14, true);
        },
        true);
    // The range has to come from the lines as wrapped beside the bar. Counted at the full width
    // there could be fewer of them, and End would stop short of the last ones.
    EXPECT_EQ(ui_store().get<memory::Number>(box_id)->value, static_cast<float>(narrow_lines) - 5)
        << "End: the last page of the narrower lines";
}

TEST_F(ScrolledText, KeysAndTheWheelMoveItLineByLineWithinItsRange) {
    // Twelve lines with five shown make 7 the largest position. A page moves 5 − 1 = 4, so one
    // line stays in sight from the page before.
    const std::string_view twelve = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12";
    struct Case {
        const char* what;
        float from;
        host::WindowEvent input;
        float to;
    };
    const Case cases[] = {
        {"End: the last page", 0, press(Key::End), 7},
        {"Home: the top", 5, press(Key::Home), 0},
        {"Up at the top stays", 0, press(Key::ArrowUp), 0},
        {"Page Down: a page less one line", 0, press(Key::PageDown), 4},
        {"Down past the end stays at the end", 7, press(Key::ArrowDown), 7},
        {"a wheel notch over it: three lines", 1, notch(-1), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        HeadlessWindow window(400, 200);
        const auto run = [&] {
            recorded(
                window, [&](WidgetUi& ui) { winui::scrolled_text(ui, box_id, box, twelve, 0xFF000000u, 14, true); },
                true);
        };
        // The pointer rests over the box in all the cases, though only the wheel depends on it;
        // the keys work from there as well.
        window.push(move_to(100, 40));
        // Has to come after fresh(), which clears the store, and before the first frame, so that
        // the text starts from this line.
        ui_store().put(box_id, memory::Number{c.from});
        run();
        window.push(c.input);
        run();
        EXPECT_EQ(ui_store().get<memory::Number>(box_id)->value, c.to);
    }
}

TEST_F(ScrolledText, RightToLeftTheBarSitsAtTheBoxsLeftEdge) {
    i18n::set_ui_language("fa");
    HeadlessWindow window(400, 200);
    const widgets::PaintRecord record = recorded(
        window,
        [&](WidgetUi& ui) {
            // Unlike the bare bar, the text box mirrors the rectangle it is given: 10 … 310 in a
            // frame 400 wide is seen at 400 − 310 = 90 to 400 − 10 = 390.
            const widgets::MirrorScope mirror(0, 400);
            winui::scrolled_text(ui, box_id, box, "1\n2\n3\n4\n5\n6", 0xFF000000u, 14, true);
        },
        true);
    // The box is seen at 90 … 390; its bar 1 point inside the left edge.
    EXPECT_TRUE(bar_painted(record, 91));
    // 292 is where the bar would stand if the rectangle had been left unmirrored.
    EXPECT_FALSE(bar_painted(record, box.x1 - 18));
}

TEST_F(ScrolledText, ASecondaryClickOnTheTextOpensItsCopyMenuThere) {
    HeadlessWindow window(400, 200);
    // The menu's id hangs below the text's "area" child, and the store has a pair under it once
    // the menu has been opened. Whether that entry exists is how the test tells that it opened.
    const memory::UiId menu = memory::child_id(memory::child_id(box_id, "area"), "copy-menu");
    struct Case {
        const char* what;
        float x;
        bool opens;
    };
    const Case cases[] = {{"on the text", 100, true}, {"beside the box", 350, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Move, press and release all reach the same frame, so a single frame is enough to
        // recognise the click. The window is shared by both cases; fresh() is what keeps the first
        // menu out of the second.
        window.push(move_to(c.x, 40));
        window.push(memory::testing::button(true, host::PointerButton::Secondary));
        window.push(memory::testing::button(false, host::PointerButton::Secondary));
        recorded(window, [&](WidgetUi& ui) { winui::scrolled_text(ui, box_id, box, "1\n2", 0xFF000000u, 14, true); });
        const auto at = ui_store().get<memory::PairValue>(menu);
        EXPECT_EQ(at.has_value(), c.opens);
        if (at) {
            // The menu remembers where the click was, not a corner of the box.
            EXPECT_EQ(at->x, c.x);
        }
    }
}

}  // namespace
}  // namespace harvel::ui::scroll
