// The frame's key queries as tables of events: what "pressed" sees and
// what "taken" removes (Shift+Tab goes with Tab, Ctrl+Tab does not), the
// tab-page switch, Enter after a widget took it, Shift+Delete, the list
// cursor, the Alt tap and the zoom keys with the zoom they set.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/input/alt_tap.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/zoom_step.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;
using host::WindowEvent;

class KeyQueries : public MemoryTest {};

TEST_F(KeyQueries, TakenTabKeepsShiftButNotCtrl) {
    struct Case {
        Modifiers held;
        bool taken;
    };
    for (const Case& c : {Case{no_mods, true}, Case{shift, true}, Case{ctrl, false}, Case{ctrl_shift, false}}) {
        host::FrameInput input = input_of({press(Key::Tab, c.held)});
        EXPECT_EQ(ui_input::key_pressed_in(input, Key::Tab), c.taken);
        EXPECT_EQ(ui_input::key_pressed(input, Key::Tab), !c.taken) << "taken presses are gone";
    }
}

TEST_F(KeyQueries, CtrlShiftTabIsThePreviousPage) {
    struct Case {
        std::vector<WindowEvent> events;
        int next;
        int previous;
        std::size_t from_page_1_of_4;
    };
    const Case cases[] = {
        {{press(Key::Tab, ctrl)}, 1, 0, 2},
        {{press(Key::Tab, ctrl_shift)}, 0, 1, 0},
        {{press(Key::PageDown, ctrl)}, 1, 0, 2},
        {{press(Key::PageUp, ctrl)}, 0, 1, 0},
        {{press(Key::Tab)}, 0, 0, 1},
        // Presses that came within one frame each count.
        {{press(Key::Tab, ctrl), press(Key::Tab, ctrl), press(Key::Tab, ctrl)}, 3, 0, 0},
        {{press(Key::Tab, ctrl_shift), press(Key::PageUp, ctrl)}, 0, 2, 3},
        {{press(Key::Tab, ctrl), press(Key::Tab, ctrl_shift)}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        host::FrameInput input = input_of(c.events);
        const ui_input::TabSwitch keys = ui_input::tab_switch_keys_in(input);
        EXPECT_EQ(keys.next, c.next);
        EXPECT_EQ(keys.previous, c.previous);
        EXPECT_EQ(keys.stepped(1, 4), c.from_page_1_of_4);
    }
}

TEST_F(KeyQueries, EnterWithModifiers) {
    struct Case {
        Modifiers held;
        bool plain;
        bool any;
    };
    for (const Case& c : {Case{no_mods, true, true}, Case{shift, false, true}, Case{ctrl, false, true},
                          Case{alt, false, true}}) {
        const host::FrameInput input = input_of({press(Key::Enter, c.held)});
        EXPECT_EQ(ui_input::plain_enter_pressed(input), c.plain);
        EXPECT_EQ(ui_input::enter_pressed(input), c.any);
        EXPECT_EQ(ui_input::escape_or_enter_pressed(input), c.any);
    }
    EXPECT_FALSE(ui_input::enter_pressed(input_of({release(Key::Enter)})));
}

// A focused push button activated by Enter takes it: the dialog's own
// default-action test after it sees no Enter.
TEST_F(KeyQueries, AWidgetsTakenEnterHidesPlainEnter) {
    ui::testing::HeadlessWindow window(200, 100);
    const UiId button = root_id("ok");
    frame(window, [&](WidgetUi& ui) { ui_memory::request_focus(ui, button); });
    window.push(press(Key::Enter));
    bool activated = false;
    bool dialog_saw_enter = true;
    frame(window, [&](WidgetUi& ui) {
        activated = interact(ui, button, {10, 10, 80, 30}, Sense::click_focus).activated;
        dialog_saw_enter = ui_input::plain_enter_pressed(ui.input());
    });
    EXPECT_TRUE(activated);
    EXPECT_FALSE(dialog_saw_enter);

    // A check box does not take Enter: the dialog sees it.
    window.push(press(Key::Enter));
    frame(window, [&](WidgetUi& ui) {
        activated = interact(ui, button, {10, 10, 80, 30}, Sense::click_focus, Layer::body,
                             AreaKeys{.enter_activates = false})
                        .activated;
        dialog_saw_enter = ui_input::plain_enter_pressed(ui.input());
    });
    EXPECT_FALSE(activated);
    EXPECT_TRUE(dialog_saw_enter);
}

TEST_F(KeyQueries, DeleteAndShiftDelete) {
    struct Case {
        std::vector<WindowEvent> events;
        Modifiers now;
        bool plain;
        bool shifted;
    };
    const Case cases[] = {
        {{press(Key::Delete)}, no_mods, true, false},
        {{press(Key::Delete, shift)}, shift, false, true},
        {{press(Key::Delete, ctrl_shift)}, ctrl_shift, false, false},  // Ctrl too: not Shift+Delete
        {{host::CutEvent{}}, shift, false, true},
        {{host::CutEvent{}}, ctrl_shift, false, false},
    };
    for (const Case& c : cases) {
        const ui_input::DeleteKeys keys = ui_input::delete_keys(input_of(c.events, c.now));
        EXPECT_EQ(keys.plain, c.plain);
        EXPECT_EQ(keys.shift, c.shifted);
    }
}

TEST_F(KeyQueries, ListCursor) {
    struct Case {
        WindowEvent key;
        std::optional<std::size_t> cursor;
        bool moved;
        std::size_t target;
    };
    // First shown 10, a page of 5 rows (the last shown is 14), last index 99.
    const Case cases[] = {
        {press(Key::ArrowDown), std::nullopt, true, 0},
        {press(Key::ArrowUp), std::nullopt, true, 0},
        {press(Key::ArrowDown), 12, true, 13},
        {press(Key::ArrowUp), 12, true, 11},
        {press(Key::PageDown), 12, true, 14},
        {press(Key::PageDown), 14, true, 19},
        {press(Key::PageDown), std::nullopt, true, 0},
        {press(Key::PageUp), 12, true, 10},
        {press(Key::PageUp), 10, true, 5},
        {press(Key::Home), 40, true, 0},
        {press(Key::End), 40, true, 99},
        {press(Key::ArrowDown, alt), 12, false, 0},
        {press(Key::Enter), 12, false, 0},
    };
    for (const Case& c : cases) {
        const ui_input::CursorMove move = ui_input::list_cursor_keys(input_of({c.key}), c.cursor, 10, 5, 99);
        EXPECT_EQ(move.moved, c.moved);
        if (c.moved) {
            EXPECT_EQ(move.target, c.target);
        }
    }
}

TEST_F(KeyQueries, AltTap) {
    using Events = std::vector<WindowEvent>;
    struct Case {
        const char* what;
        Events events;
        bool tap;
    };
    const Case cases[] = {
        {"alone", {press(Key::Alt), release(Key::Alt, alt)}, true},
        {"with shift", {press(Key::Alt), press(Key::Shift, alt), release(Key::Shift, alt), release(Key::Alt, alt)},
         false},
        {"then a click", {press(Key::Alt), button(true), button(false), release(Key::Alt, alt)}, false},
        {"then a letter", {press(Key::Alt), press(Key::F, alt), release(Key::Alt, alt)}, false},
        {"focus lost", {press(Key::Alt), host::FocusEvent{false}, release(Key::Alt)}, false},
    };
    for (const Case& c : cases) {
        ui_input::AltFlags flags;
        EXPECT_EQ(ui_input::alt_tap(c.events, flags), c.tap) << c.what;
    }
    // Down in one frame, up in the next: the flags carry it.
    ui_input::AltFlags flags;
    const Events down{press(Key::Alt)};
    const Events up{release(Key::Alt, alt)};
    EXPECT_FALSE(ui_input::alt_tap(down, flags));
    EXPECT_TRUE(flags.down);
    EXPECT_TRUE(ui_input::alt_tap(up, flags));
    EXPECT_FALSE(flags.down);
}

TEST_F(KeyQueries, MenuBarKeys) {
    host::KeyEvent letter = press(Key::F, alt);
    letter.name = "f";
    ui_input::AltFlags flags;
    const ui_input::MenuBarKeys keys =
        ui_input::menu_bar_keys(input_of({letter, press(Key::F10), press(Key::F2, ctrl)}), flags);
    EXPECT_EQ(keys.access_text, "f");
    EXPECT_TRUE(keys.f10_alone);
    EXPECT_TRUE(keys.ctrl_f2);
    EXPECT_FALSE(ui_input::menu_bar_keys(input_of({press(Key::F10, shift)}), flags).f10_alone);
}

TEST_F(KeyQueries, ZoomStepsAndShortcuts) {
    struct Case {
        std::uint16_t percent;
        bool up;
        std::uint16_t step;
    };
    const Case cases[] = {{100, true, 110}, {100, false, 100}, {200, true, 200}, {112, true, 115},
                          {113, true, 120}, {137, true, 150},  {138, false, 125}, {190, false, 175},
                          {60, false, 100}, {250, true, 200}, {105, true, 110}, {105, false, 100}};
    for (const Case& c : cases) EXPECT_EQ(zoom_step(c.percent, c.up), c.step) << c.percent << (c.up ? " up" : " down");

    host::FrameInput input = input_of({press(Key::Equals, ctrl)});
    EXPECT_EQ(ui_input::zoom_shortcuts_in(input, 125).percent, 150);
    input = input_of({press(Key::Num0, ctrl)});
    EXPECT_EQ(ui_input::zoom_shortcuts_in(input, 175).percent, 100);
    input = input_of({press(Key::Minus)});
    EXPECT_FALSE(ui_input::zoom_shortcuts_in(input, 175).handled);
}

TEST_F(KeyQueries, ZoomKeysZoomEveryWindowAndAskNothingAtTheEnds) {
    struct Case {
        double zoom;
        host::KeyEvent key;
        double zoomed;
        bool repaint;
    };
    const Case cases[] = {
        {1.0, press(Key::Plus, ctrl), 1.1, true},
        {1.25, press(Key::Equals, ctrl_shift), 1.5, true},  // Ctrl+Shift+= is Ctrl++
        {1.3, press(Key::Minus, ctrl), 1.2, true},           // an override's factor steps from its step
        {1.75, press(Key::Num0, ctrl), 1.0, true},
        {2.0, press(Key::Plus, ctrl), 2.0, false},
        {1.0, press(Key::Minus, ctrl), 1.0, false},
        {1.0, press(Key::Num0, ctrl), 1.0, false},
        {1.5, press(Key::Plus), 1.5, false},  // no Ctrl: the key is left to the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ui::testing::HeadlessWindow window(200, 100);
        window.context().set_zoom(c.zoom);
        (void)window.context().take_shortest();
        window.push(c.key);
        bool seen_after = true;
        frame(window, [&](WidgetUi& ui) {
            keep_zoom(ui);
            seen_after = ui_input::key_pressed(ui.input(), c.key.key);
        });
        EXPECT_DOUBLE_EQ(window.context().zoom(), c.zoomed);
        EXPECT_EQ(window.context().take_shortest().has_value(), c.repaint);
        EXPECT_EQ(seen_after, !c.key.modifiers.ctrl);
    }
}

TEST_F(KeyQueries, TextAndKeyLists) {
    const host::FrameInput typed = input_of({host::TextEvent{U'a'}, host::TextEvent{U'\u0628'}, press(Key::B, ctrl),
                                             press(Key::C)});
    EXPECT_EQ(ui_input::typed_text(typed), "a\u0628");
    EXPECT_EQ(ui_input::typed_text(input_of({host::TextEvent{U'a'}}, ctrl)), "");

    host::FrameInput access = input_of({host::TextEvent{U'n'}}, alt);
    EXPECT_FALSE(ui_input::access_text_typed_in(access, "m"));
    EXPECT_TRUE(ui_input::access_text_typed_in(access, "n"));
    EXPECT_TRUE(access.events.empty());

    const ui_input::StepKeys steps =
        ui_input::step_keys(input_of({press(Key::ArrowUp), host::WheelEvent{0, -2, {}}, host::TextEvent{U'7'}}), true);
    EXPECT_EQ(steps.vertical, 0);
    EXPECT_EQ(steps.character, '7');
    // The date and time boxes take a Persian or Arabic-Indic keyboard's digits as their own.
    EXPECT_EQ(ui_input::step_keys(input_of({host::TextEvent{U'\u06F3'}}), false).character, '3');
    EXPECT_EQ(ui_input::step_keys(input_of({host::TextEvent{U'\u0669'}}), false).character, '9');
    EXPECT_EQ(ui_input::step_keys(input_of({host::TextEvent{U'\u0628'}}), false).character, std::nullopt);
    EXPECT_DOUBLE_EQ(ui_input::scroll_keys(input_of({press(Key::PageDown), press(Key::ArrowUp)}), 10, 100, 5), 14);
}

}  // namespace
}  // namespace harvel::ui::memory
