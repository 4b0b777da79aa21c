// The main window's keys and empty list, undrawn: which menu Alt, F10 and
// Alt+letter open (an Alt tap broken by a click opens none), which
// command the shortcuts give when several are pressed, and the message
// standing in for an empty list.

#include <gtest/gtest.h>

#include "ui/main/frame/window_keys.h"

namespace harvel::ui::mainframe {
namespace {

using host::Key;
using host::Modifiers;
using host::WindowEvent;
namespace ui_input = memory::ui_input;

// One key serves as both the logical and the physical key, so a case for another layout differs
// only in the name, the text the press types.
host::KeyEvent key(Key which, bool pressed, Modifiers held = {}, std::string name = {}) {
    return host::KeyEvent{.key = which, .physical = which, .scancode = 0, .name = std::move(name),
                          .pressed = pressed, .repeat = false, .modifiers = held};
}

// The events keep the order given, which the Alt cases rely on: press, click and release mean
// something else than press and release alone.
host::FrameInput input_of(std::vector<WindowEvent> events) {
    host::FrameInput input;
    input.window.focused = true;
    input.events = std::move(events);
    return input;
}

const chrome::MenubarTexts access{"t", "f", "d", "v"};

TEST(MenuKeys, AltTapF10AndAltLetter) {
    Modifiers alt;
    alt.alt = true;
    // Carries the Alt modifier, as a click made while Alt is down. Put between the press and the
    // release, it turns the first case's result of 0 into none.
    const host::PointerButtonEvent click_down{.button = host::PointerButton::Primary, .pressed = true, .modifiers = alt};
    const struct {
        const char* what;
        std::vector<WindowEvent> events;
        std::optional<std::size_t> menu;
    } cases[] = {
        {"an Alt tap opens Tasks", {key(Key::Alt, true), key(Key::Alt, false, alt)}, 0},
        {"F10 opens Tasks", {key(Key::F10, true)}, 0},
        {"Alt+V opens View", {key(Key::Alt, true), key(Key::V, true, alt, "v")}, 3},
        {"Alt+D opens Downloads", {key(Key::Alt, true), key(Key::D, true, alt, "d")}, 2},
        {"a letter no title has", {key(Key::Alt, true), key(Key::Q, true, alt, "q")}, std::nullopt},
        {"Alt, a click, Alt up", {key(Key::Alt, true), click_down, key(Key::Alt, false, alt)}, std::nullopt},
        {"Alt held only", {key(Key::Alt, true)}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Passed by reference and so able to carry state between calls; made new for each case so
        // that no Alt press leaks into the next.
        ui_input::AltFlags flags;
        const auto keys = ui_input::menu_bar_keys(input_of(c.events), flags);
        EXPECT_EQ(menu_from_keys(keys, access), c.menu) << c.what;
    }
}

// Persian titles' own keys, with the English letters standing in for them.
TEST(MenuKeys, TranslatedKeysFirstThenTheLatinLetters) {
    const chrome::MenubarTexts persian{"ک", "ف", "د", "ن", "ر"};
    const chrome::MenubarTexts latin{"t", "f", "d", "v", "h"};
    Modifiers alt;
    alt.alt = true;
    const struct {
        const char* what;
        WindowEvent press;
        std::optional<std::size_t> menu;
    } cases[] = {
        {"Alt+T on a Latin layout opens Tasks", key(Key::T, true, alt, "t"), 0},
        {"Alt+H on a Latin layout opens Help", key(Key::H, true, alt, "h"), 4},
        {"the Persian key of File, on the T key of a Persian layout", key(Key::T, true, alt, "ف"), 1},
        {"a letter no title stands for", key(Key::Q, true, alt, "q"), std::nullopt},
    };
    for (const auto& c : cases) {
        ui_input::AltFlags flags;
        // The Alt press goes in the same frame ahead of the letter, so each case need only name
        // the letter's own press.
        const auto keys = ui_input::menu_bar_keys(input_of({key(Key::Alt, true), c.press}), flags);
        EXPECT_EQ(menu_from_keys(keys, persian, latin), c.menu) << c.what;
    }
}

TEST(MenuKeys, OnlyTitlesWithoutALatinKeyBorrowTheEnglishLetter) {
    const chrome::MenubarTexts english = chrome::menubar_sources();
    // English titles have Latin keys of their own, so nothing is borrowed and the result equals a
    // default MenubarTexts, with its entries empty.
    EXPECT_EQ(chrome::menubar_latin_keys(english), chrome::MenubarTexts{});
    chrome::MenubarTexts mixed = english;
    // This title has no Latin access key, so it borrows "t" from the English title at the same
    // place. The next one keeps its own D and borrows nothing, although D is not the English
    // letter there.
    mixed[0] = "&کارها";
    mixed[1] = "&Datei";
    EXPECT_EQ(chrome::menubar_latin_keys(mixed), (chrome::MenubarTexts{"t", "", "", "", ""}));
}

TEST(Shortcuts, TheFirstOfTheTableWins) {
    using K = app::CommandKind;
    // Two shortcuts in one frame show the order of the tests: only the earlier one gives a
    // command, and the other is dropped.
    ShortcutKeys find_and_batch;
    find_and_batch.main.find = true;
    find_and_batch.main.batch = true;
    ShortcutKeys add_and_delete;
    add_and_delete.main.add = true;
    add_and_delete.remove.plain = true;
    ShortcutKeys f2;
    f2.move_rename = true;
    ShortcutKeys remove;
    remove.remove.plain = true;
    ShortcutKeys remove_files;
    remove_files.remove.shift = true;
    const struct {
        const char* what;
        ShortcutKeys keys;
        // F2 is tried with the focus in a widget and still works; Delete under the same focus
        // gives nothing, so it stays with the field being edited.
        bool focused;
        std::optional<K> command;
    } cases[] = {
        {"Ctrl+F with Ctrl+B", find_and_batch, false, K::Find},
        {"Ctrl+N beats Delete", add_and_delete, false, K::AddUrl},
        {"F2", f2, true, K::MoveRename},
        {"Delete", remove, false, K::Remove},
        {"Delete in a focused field", remove, true, std::nullopt},
        {"Shift+Delete", remove_files, false, K::RemoveWithFiles},
        {"nothing", ShortcutKeys{}, false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcut_command(c.keys, c.focused), c.command) << c.what;
}

TEST(EmptyList, ThreeStates) {
    using K = app::CommandKind;
    const struct {
        // In the order empty_state takes them. The third case has a filter set over a view without
        // rows: clearing the filter would show nothing, so the offer is to show all downloads.
        bool filtered, view_rows, list_rows;
        std::string_view heading;
        K command;
    } cases[] = {
        {true, true, true, "No downloads match the filters", K::ClearFilters},
        {false, false, true, "No downloads here", K::ShowAll},
        {true, false, true, "No downloads here", K::ShowAll},
        {false, false, false, "No downloads yet", K::AddUrl},
    };
    for (const auto& c : cases) {
        const EmptyState state = empty_state(c.filtered, c.view_rows, c.list_rows);
        // Only the heading and the command are compared; the sentence and the link text can change
        // without failing here.
        EXPECT_EQ(state.heading, c.heading);
        EXPECT_EQ(state.command, c.command);
    }
}

}  // namespace
}  // namespace harvel::ui::mainframe
