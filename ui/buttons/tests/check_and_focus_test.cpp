// Check boxes, radio buttons and the keyboard rules: a check box's area
// runs over its label, Space flips it and Enter stays with the dialog, a
// radio group's arrows skip a disabled button and wrap, the row check
// senses around its box without ever taking the focus, focus rectangles
// show after navigation keys only and vanish with a pointer press, and
// Ctrl+Tab steps through tab pages.

#include <gtest/gtest.h>

#include <algorithm>

#include "memory_support.h"
#include "i18n/ui_locale.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::buttons::winui {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// A one-box dialog whose `flag` lasts over all frames of a test, while `box` holds the response of
// the latest frame only.
class CheckBox : public MemoryTest {
protected:
    bool flag = false;
    Response box;
    // Read after the box has run, as a dialog's own Enter test would be, so it tells whether the
    // box left the key in the input.
    bool enter_after = false;
    void dialog(memory::WidgetUi& ui, bool enabled = true) {
        box = check_box(ui, flag, 20, 30, "Start downloads at once", enabled);
        enter_after = memory::ui_input::enter_pressed(ui.input());
    }
    void run(HeadlessWindow& window, bool enabled = true) {
        frame(window, [&](memory::WidgetUi& ui) { dialog(ui, enabled); });
    }
};

TEST_F(CheckBox, ItsAreaRunsOverTheLabelAndAClickFlipsIt) {
    engine();
    HeadlessWindow window(400, 100);
    float tw = 0;
    frame(window, [&](memory::WidgetUi& ui) {
        dialog(ui);
        tw = memory::winui::body_text_width(ui, "Start downloads at once");
    });
    // With a width of zero the rectangle below would say nothing about the label.
    ASSERT_GT(tw, 0);
    // The label starts 16 points right of the box's left edge, and the area ends 2 points after
    // the text; it is 43 - 30 = 13 points high.
    EXPECT_EQ(box.rect, (Rect{20, 30, 20 + 16 + tw + 2, 43}));
    window.push(move_to(20 + 16 + tw + 1, 35));  // on the label's far end
    window.push(button(true));
    window.push(button(false));
    // Press and release arrive in the same frame and still make one click.
    run(window);
    EXPECT_TRUE(flag);
}

TEST_F(CheckBox, SpaceFlipsAFocusedBoxAndEnterStaysWithTheDialog) {
    HeadlessWindow window(400, 100);
    run(window);
    window.push(press(Key::Tab));
    // One frame takes the Tab key, and the focus is read from the response of the next.
    run(window);
    run(window);
    ASSERT_TRUE(box.focused);
    window.push(press(Key::Enter));
    run(window);
    EXPECT_FALSE(flag);
    // Enter neither flips the box nor is used up by it, unlike Enter on a focused push button.
    EXPECT_TRUE(enter_after);
    window.push(press(Key::Space));
    run(window);
    EXPECT_TRUE(flag);
    // Disabled: it gives up the focus and nothing flips it.
    run(window, false);
    run(window, false);
    EXPECT_FALSE(box.focused);
    // The point lies inside the box, so a click that got through would turn the flag, true since
    // the Space key, back to false.
    window.push(move_to(25, 35));
    window.push(button(true));
    window.push(button(false));
    run(window, false);
    EXPECT_TRUE(flag);
}

TEST_F(CheckBox, RightToLeftTheBoxStandsRightOfItsLabel) {
    engine();
    i18n::set_ui_language("fa");
    HeadlessWindow window(400, 100);
    Rect area;
    window.frame(memory::memory_body(&engine(), [&](memory::WidgetUi& ui) {
        // The scope object must live while check_box runs, since it sets the band from 0 to 400
        // that the box is mirrored in.
        widgets::MirrorScope frame(0, 400);
        area = check_box(ui, flag, 20, 30, "Start downloads at once", true).rect;
    }));
    // The box's left edge of 20 is mirrored to 400 - 20 = 380.
    EXPECT_EQ(area.x1, 380) << "the area ends at the mirrored box's right edge";
    // The language outlives the test, so English is put back for those that follow.
    i18n::set_ui_language("en");
}

TEST_F(CheckBox, ALabelPastTheLimitIsCut) {
    engine();
    HeadlessWindow window(400, 100);
    FittedLabel fitted;
    frame(window, [&](memory::WidgetUi& ui) {
        fitted = fit_label(ui, 36, "Start downloads at once", 80);
        // The label starts at 36 and the limit is 80; with 5 points kept free, 39 remain for the
        // text, cut mark included.
        EXPECT_LE(memory::winui::body_text_width(ui, fitted.text), 80 - 5 - 36);
    });
    EXPECT_TRUE(fitted.cut);
    EXPECT_TRUE(fitted.text.ends_with("..."));
}

// Three radio buttons with the middle one disabled. The checked values are constants, so these
// tests follow the focus and not the selection.
class RadioGroup : public MemoryTest {
protected:
    std::array<Response, 3> radios;
    void group(memory::WidgetUi& ui) {
        radios[0] = radio_button(ui, true, 20, 10, "Now", true);
        radios[1] = radio_button(ui, false, 20, 30, "Later", false);
        radios[2] = radio_button(ui, false, 20, 50, "Never", true);
        // Runs after all three are drawn, because it works on their responses, in the order the
        // arrows follow.
        focus_order(ui, radios);
    }
    std::optional<std::size_t> focused() const {
        for (std::size_t i = 0; i < radios.size(); ++i)
            if (radios[i].focused) return i;
        // Empty when no button has the focus, which fails a comparison with any index.
        return std::nullopt;
    }
    void key(HeadlessWindow& window, Key k, Modifiers held = {}) {
        window.push(press(k, held));
        // The first frame handles the key; the second refreshes the responses that focused()
        // reads.
        frame(window, [&](memory::WidgetUi& ui) { group(ui); });
        frame(window, [&](memory::WidgetUi& ui) { group(ui); });
    }
};

TEST_F(RadioGroup, ArrowsSkipTheDisabledButtonAndWrap) {
    HeadlessWindow window(300, 100);
    frame(window, [&](memory::WidgetUi& ui) { group(ui); });
    key(window, Key::Tab);
    ASSERT_EQ(focused(), 0u);
    key(window, Key::ArrowDown);
    // From 0 the next is 1, which is disabled, so the focus lands on 2; another Down wraps round
    // to 0.
    EXPECT_EQ(focused(), 2u);
    key(window, Key::ArrowDown);
    EXPECT_EQ(focused(), 0u);
    key(window, Key::ArrowDown, shift);
    EXPECT_EQ(focused(), 2u) << "Shift+Down moves like Down";
    key(window, Key::ArrowDown, ctrl);
    EXPECT_EQ(focused(), 2u) << "Ctrl+Down does not move";
    key(window, Key::ArrowLeft);
    // Backwards from 2 the disabled button is skipped as well.
    EXPECT_EQ(focused(), 0u);
}

TEST_F(RadioGroup, TheRowCheckSensesAroundItsBoxAndNeverTakesTheFocus) {
    HeadlessWindow window(300, 100);
    bool row = false;
    bool clicked = false;
    const auto run = [&] {
        frame(window, [&](memory::WidgetUi& ui) {
            clicked = row_check(ui, ui.painter(), 50, 50, row, "report.pdf", {1, 2, 3});
        });
    };
    run();
    // The box begins at x 50, so 48.5 is outside it and only the margin can catch the click.
    window.push(move_to(48.5f, 64.5f));  // inside the 2-point margin
    window.push(button(true));
    window.push(button(false));
    run();
    EXPECT_TRUE(clicked);
    // The click is reported and the caller's value changed through the same call.
    EXPECT_TRUE(row);
    window.push(press(Key::Tab));
    run();
    run();
    // The row check is the only control in the window, so Tab finds nothing to focus.
    EXPECT_TRUE(memory::ui_memory::nothing_focused());
}

class Cues : public MemoryTest {};

TEST_F(Cues, OnlyNavigationKeysTurnThemOnAndAPointerPressTurnsThemOff) {
    HeadlessWindow window(300, 100);
    bool in_use = false;
    const auto run = [&](std::vector<host::WindowEvent> events) {
        for (auto& event : events) window.push(std::move(event));
        frame(window, [&](memory::WidgetUi& ui) { in_use = keyboard_in_use(ui); });
    };
    // The cues are off at the start, and none of these keys may turn them on. The loop must come
    // before the one that does.
    for (const Key k : {Key::Escape, Key::Backspace, Key::Insert, Key::Delete, Key::A}) {
        run({press(k)});
        EXPECT_FALSE(in_use) << int(k);
    }
    for (const Key k : {Key::Tab, Key::ArrowLeft, Key::Enter, Key::Space, Key::Home, Key::PageDown, Key::F6}) {
        // Turns the cues off first, so each key has to bring them back by itself.
        run({button(true), button(false)});
        ASSERT_FALSE(in_use);
        run({press(k)});
        EXPECT_TRUE(in_use) << int(k);
        run({press(Key::Escape)});
        EXPECT_TRUE(in_use) << "Escape leaves it on";
    }
    // Both events reach the same frame, with the press queued first.
    run({button(true), press(Key::Tab)});
    EXPECT_TRUE(in_use) << "a key wins over a press in one frame";
    run({button(true)});
    EXPECT_FALSE(in_use);
}

TEST_F(Cues, FocusRectanglesShowAfterTabAndVanishOnAClick) {
    HeadlessWindow window(300, 100);
    const theme::Colour ring = theme::active_palette().focus_ring;
    // The focus rectangle is recorded as single boxes of 1 by 1 point in the ring colour, so
    // counting those tells whether one was painted.
    std::size_t dots = 0;
    const auto run = [&](bool focus_when_none) {
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            // The frame is built by hand here so that the paint record can be passed in.
            memory::WidgetUi ui(host_ui, nullptr, &record);
            push_button(ui, {10, 10, 85, 31}, "&OK", ButtonKind::default_button, focus_when_none);
            push_button(ui, {95, 10, 170, 31}, "Cancel", ButtonKind::normal, false);
        });
        dots = static_cast<std::size_t>(std::count_if(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
            return item.colour == ring && item.rect.width() == 1 && item.rect.height() == 1;
        }));
    };
    run(true);
    run(true);
    EXPECT_EQ(dots, 0u) << "opened with the mouse: none, not even on the focus-when-none button";
    window.push(press(Key::Tab));
    // With focus_when_none off, dots can only come from a button that really has the focus.
    run(false);
    run(false);
    EXPECT_GT(dots, 0u);
    // Right of and below both buttons, which end at x 170 and y 31.
    window.push(move_to(200, 80));
    window.push(button(true));
    window.push(button(false));
    run(false);
    EXPECT_EQ(dots, 0u) << "a click on empty space hides it";
}

// Four pages, numbered from 0, wrap at both ends: back from 0 gives 3 and on from 3 gives 0.
TEST_F(Cues, CtrlTabStepsThroughTabPages) {
    struct Case {
        Modifiers held;
        Key key;
        std::size_t current;
        std::size_t want;
    };
    const Case cases[] = {
        {ctrl_shift, Key::Tab, 0, 3}, {ctrl, Key::Tab, 0, 1}, {ctrl, Key::Tab, 3, 0},
        {ctrl, Key::PageUp, 0, 3},    {ctrl, Key::PageDown, 2, 3},
    };
    HeadlessWindow window(300, 100);
    for (const Case& c : cases) {
        window.push(press(c.key, c.held));
        FocusMove got;
        frame(window, [&](memory::WidgetUi& ui) { got = tab_switch_keys(ui, 4, c.current); });
        // Compares the moved flag and the target page together.
        EXPECT_EQ(got, (FocusMove{true, c.want})) << int(c.key) << " from " << c.current;
    }
    window.push(press(Key::Tab));
    FocusMove got;
    frame(window, [&](memory::WidgetUi& ui) { got = tab_switch_keys(ui, 4, 0); });
    EXPECT_FALSE(got.moved) << "plain Tab moves the focus, not the page";
}

}  // namespace
}  // namespace harvel::ui::buttons::winui
