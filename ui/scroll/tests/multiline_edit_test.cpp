// The multi-line edit box: its bar in the frame the text overflows (the
// text area staying put), Enter making a line that no default button
// sees, the caret moved into view shifting the offset (and only then, so
// the wheel's offset holds), a stored offset the shorter text no longer
// fits limited at once, and the wheel and the bar where the box is seen
// inside a right-to-left frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "scroll_support.h"
#include "i18n/ui_locale.h"
#include "ui/edit/field/field_state.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/scroll/multiline/multiline_edit.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scroll {
namespace {

using namespace testing;

// 75 − 5 = 70 points of text: five rows of 13 fit, a sixth does not.
const Rect box{10, 10, 210, 85};
constexpr std::string_view key = "notes";
// Has to match the editor's row height, as the expected offsets are counted in it.
constexpr float row = 13;

// rows(3) is "1\n2\n3", without a break at the end, and rows(0) is empty.
std::string rows(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "\n" : "") + std::to_string(i);
    return text;
}

// The bar is known by its track: a box in the track colour, 17 points wide, starting exactly at
// `left`.
bool bar_painted(const widgets::PaintRecord& record, float left) {
    const theme::Colour track = theme::active_palette().scroll_track;
    return std::ranges::any_of(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "box" && item.colour == track && item.rect.x0 == left && item.rect.width() == 17;
    });
}

std::optional<float> first_text_left(const widgets::PaintRecord& record) {
    const auto text = std::ranges::find_if(record, [](const auto& item) { return item.kind == "text"; });
    if (text == record.end()) return std::nullopt;
    return text->rect.x0;
}

class MultilineEdit : public ScrollTest {
protected:
    HeadlessWindow window{400, 200};
    std::string text;
    edit::EditResponse response;
    // Read after the box in the same frame, so it tells what a widget further down would still
    // find in the input.
    bool enter_left = false;

    widgets::PaintRecord run(bool enabled = true, bool mirrored = false) {
        return recorded(
            window,
            [&](WidgetUi& ui) {
                // Held outside the condition so that the mirror frame, as wide as the window,
                // lasts until the box has run.
                std::optional<widgets::MirrorScope> mirror;
                if (mirrored) mirror.emplace(0, 400);
                response = winui::multiline_edit(ui, box, text, key, enabled);
                enter_left = memory::ui_input::enter_pressed(ui.input());
            },
            true);
    }
    // Focused, its caret after character `caret`.
    void focus(std::size_t caret) {
        recorded(window, [&](WidgetUi& ui) {
            memory::ui_memory::request_focus(ui, winui::multiline_field_id(ui, key));
        });
        // The box must take the focus in a frame of its own before the caret is set: focus gained
        // without the pointer selects the whole text and would overwrite the caret.
        run();
        frame_of([&](WidgetUi& ui) {
            edit::field_or_fresh(ui.store(), winui::multiline_field_id(ui, key))->range = edit::CursorRange::at(caret);
        });
        ASSERT_TRUE(response.focused);
    }
    // A frame without the box, so the store can be read or written without the editor or the clamp
    // touching the offset.
    void frame_of(const std::function<void(WidgetUi&)>& body) { recorded(window, body); }
    float offset() {
        // −1 means that nothing was stored, since a clamped offset is never negative.
        float seen = -1;
        frame_of([&](WidgetUi& ui) {
            seen = ui.store().get<memory::Number>(winui::multiline_scroll_id(ui, key)).value_or(memory::Number{-1}).value;
        });
        return seen;
    }
    void put_offset(float value) {
        frame_of([&](WidgetUi& ui) { ui.store().put(winui::multiline_scroll_id(ui, key), memory::Number{value}); });
    }
};

TEST_F(MultilineEdit, TheBarShowsOnlyWhileTheEnabledTextOverflowsAndTheTextStaysPut) {
    struct Case {
        const char* what;
        int lines;
        bool enabled;
        bool bar;
    };
    // Five rows are 65 points and six are 78, against 70 visible; the disabled case overflows by
    // far, so only its state can hide the bar.
    const Case cases[] = {{"five rows fit", 5, true, false},
                          {"six rows: one over", 6, true, true},
                          {"a disabled box shows no bar", 12, false, false},
                          {"an empty text", 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        text = rows(c.lines);
        const widgets::PaintRecord record = run(c.enabled);
        // For this box the bar's track starts at 192 and the text at 14, with or without the bar.
        EXPECT_EQ(bar_painted(record, box.x1 - 18), c.bar);
        if (c.lines > 0) {
            EXPECT_EQ(first_text_left(record), box.x0 + 4);
        }
    }
}

TEST_F(MultilineEdit, EnterAddsALineInTheFrameTheBarComesAndNoDefaultButtonSeesIt) {
    text = rows(5);
    focus(text.size());
    window.push(press(Key::Enter));
    const widgets::PaintRecord record = run();
    EXPECT_EQ(text, rows(5) + "\n");
    EXPECT_TRUE(response.changed);
    EXPECT_FALSE(enter_left) << "the Enter that made the line reaches no dialog's default button";
    EXPECT_TRUE(bar_painted(record, box.x1 - 18)) << "the bar shows in the frame the text overflows";
    // The break at the end opens a sixth, empty row: 78 − 70 = 8 points.
    EXPECT_EQ(offset(), 6 * row - 70) << "the new row brought into view";

    // The box takes only an Enter without modifiers out of the input, so this one stays for
    // others.
    window.push(press(Key::Enter, ctrl));
    run();
    EXPECT_TRUE(enter_left) << "Ctrl+Enter is not a new line";
}

TEST_F(MultilineEdit, ACaretMovedIntoViewShiftsTheOffsetAndOnlyThen) {
    // 260 points of rows less 70 visible: 190 is the largest offset.
    const float last_page = 20 * row - 70;
    struct Case {
        const char* what;
        float from;
        std::size_t caret;
        host::KeyEvent key;
        float to;
    };
    text = rows(20);
    // In the last case the caret starts at the end of row five, after 9 characters. Down puts it
    // on row six, which ends at 78, so the offset grows by just the 8 points missing. In the case
    // before it, row 19 spans 234 … 247 and already lies within 190 … 260.
    const Case cases[] = {
        {"Ctrl+End: the last row at the bottom", 0, 0, press(Key::End, ctrl), last_page},
        {"Ctrl+Home: the first row at the top", last_page, text.size(), press(Key::Home, ctrl), 0},
        {"Up inside the view keeps the offset", last_page, text.size(), press(Key::ArrowUp), last_page},
        {"Down from the last row in view scrolls the next one in", 0, rows(5).size(), press(Key::ArrowDown), 6 * row - 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put_offset(c.from);
        focus(c.caret);
        // Set a second time because focus() runs the box, which may have shifted the offset to its
        // caret.
        put_offset(c.from);
        window.push(c.key);
        run();
        EXPECT_EQ(offset(), c.to);
    }

    // The wheel takes the rows away from the caret, and they stay there.
    fresh();
    focus(0);
    window.push(press(Key::End, ctrl));
    run();
    ASSERT_EQ(offset(), last_page);
    window.push(move_to(100, 40));
    // One notch up takes three rows of 13 off: 190 − 39 = 151.
    window.push(notch(1));
    run();
    // A second frame with no new input: a caret that hasn't moved must not pull the rows back to
    // it.
    run();
    EXPECT_EQ(offset(), last_page - 3 * row);
}

TEST_F(MultilineEdit, ALongLineWrapsToTheTextAreaAndTheCaretMovesOverItsRows) {
    text = "the crash came while the download list was sorted by size and a torrent was being checked again";
    const widgets::PaintRecord record = run();
    std::vector<widgets::PaintedItem> lines;
    std::ranges::copy_if(record, std::back_inserter(lines), [](const auto& item) { return item.kind == "text"; });
    // With three rows or more, the steps between rows are checked at least twice.
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(lines[i].rect.x0, box.x0 + 4);
        // Only the space a row ends with may hang past the text area.
        EXPECT_LE(lines[i].rect.x1, box.x1 - 20 + (lines[i].text.ends_with(' ') ? 5 : 0));
        // Wrapped rows stand as far apart as rows split by a line break.
        if (i > 0) {
            EXPECT_EQ(lines[i].rect.y0 - lines[i - 1].rect.y0, row);
        }
        joined += lines[i].text;
    }
    EXPECT_EQ(joined, text) << "rows break after spaces and lose nothing";

    focus(0);
    window.push(press(Key::ArrowDown));
    run();
    frame_of([&](WidgetUi& ui) {
        const auto state = edit::stored_field(ui.store(), winui::multiline_field_id(ui, key));
        ASSERT_TRUE(state && state->range);
        // As the rows join up to the whole text, the first row's length is also the index of the
        // second row's first character.
        EXPECT_EQ(state->range->caret, lines[0].text.size()) << "Down goes to the second row's start";
    });
}

TEST_F(MultilineEdit, AStoredOffsetTheTextNoLongerFitsIsLimitedInTheSameFrame) {
    text = rows(6);
    put_offset(500);
    run();
    // 500 is cut to 78 − 70 = 8 after a single run.
    EXPECT_EQ(offset(), 6 * row - 70);
}

TEST_F(MultilineEdit, InARightToLeftFrameTheWheelAndTheBarActWhereTheBoxIsSeen) {
    i18n::set_ui_language("fa");
    struct Case {
        const char* what;
        float x;
        float to;
    };
    // The box is seen at 190 … 390.
    const Case cases[] = {{"a notch where the box is seen scrolls three rows", 300, 3 * row},
                          {"a notch where its unmirrored rectangle lies does not", 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        text = rows(20);
        window.push(move_to(c.x, 40));
        window.push(notch(-1));
        // The bar is judged by the first frame's painting, the offset after a second one, which
        // must leave it as it was.
        const widgets::PaintRecord record = run(true, true);
        run(true, true);
        EXPECT_EQ(offset(), c.to);
        // In its own layout the bar spans 192 … 209; mirrored over 0 … 400 it starts at 400 − 209
        // = 191.
        EXPECT_TRUE(bar_painted(record, 191)) << "the bar at the box's left edge";
        EXPECT_FALSE(bar_painted(record, box.x1 - 18));
    }
}

}  // namespace
}  // namespace harvel::ui::scroll
