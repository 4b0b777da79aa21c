// Hot-key capture over scripted frames of the host's key events: which
// presses decide, which are skipped, the keys the layout names and the
// text of the held modifiers.

#include <gtest/gtest.h>

#include <vector>

#include "ui/hotkey/hotkey_capture.h"

namespace harvel::ui::hotkey {
namespace {

using host::Key;
using host::Modifiers;

constexpr Modifiers none{};
constexpr Modifiers ctrl{.shift = false, .ctrl = true, .alt = false, .super = false};
constexpr Modifiers shift{.shift = true, .ctrl = false, .alt = false, .super = false};
constexpr Modifiers alt{.shift = false, .ctrl = false, .alt = true, .super = false};
constexpr Modifiers super{.shift = false, .ctrl = false, .alt = false, .super = true};
constexpr Modifiers ctrl_shift{.shift = true, .ctrl = true, .alt = false, .super = false};
constexpr Modifiers ctrl_super{.shift = false, .ctrl = true, .alt = false, .super = true};
constexpr Modifiers ctrl_alt{.shift = false, .ctrl = true, .alt = true, .super = false};

// Sets `physical` to the same key as `key`, so these cases do not tell the two apart. The name
// stays empty unless a case needs the layout's text.
host::WindowEvent press(Key key, Modifiers modifiers, std::string name = "") {
    return host::KeyEvent{.key = key, .physical = key, .scancode = 0, .name = std::move(name), .pressed = true,
                          .repeat = false, .modifiers = modifiers};
}

// Differs from press() in the pressed flag alone, so a release that decided nothing was passed
// over for that flag and not for its key or modifiers.
host::WindowEvent release(Key key, Modifiers modifiers) {
    auto event = press(key, modifiers);
    std::get<host::KeyEvent>(event).pressed = false;
    return event;
}

// Copies the modifiers field by field, as Modifiers and Hotkey are separate types that list them
// in a different order.
HotkeyCapture key(Modifiers m, HotkeyKey k) {
    return {.kind = CaptureKind::Key, .hotkey = {.ctrl = m.ctrl, .alt = m.alt, .shift = m.shift, .super = m.super, .key = k}};
}

// Captures compare whole, the hotkey included, so these three also require an untouched default
// Hotkey whenever no key was captured.
constexpr HotkeyCapture nothing{};
constexpr HotkeyCapture cancel{.kind = CaptureKind::Cancel, .hotkey = {}};
constexpr HotkeyCapture clear{.kind = CaptureKind::Clear, .hotkey = {}};

// Each row is one whole frame, so the rows with several events also test the order in which
// presses are weighed. In one, Ctrl+C is skipped, its release is passed over and Ctrl+Alt+F9 is
// taken; in another, Escape comes first and the accepted F9 after it is never reached.
TEST(CaptureHotkey, EachFrameGivesTheFirstPressThatDecides) {
    struct Case {
        const char* what;
        std::vector<host::WindowEvent> frame;
        HotkeyCapture expected;
    };
    // The rows for Insert and F13 hold Ctrl+Alt, which is enough for any key a hot key may use, so
    // `nothing` there can only come from the key itself. The colon row holds Ctrl+Shift for the
    // same reason.
    const Case cases[] = {
        {"Ctrl+C is the clipboard's", {press(Key::C, ctrl, "c")}, nothing},
        {"Ctrl+Shift+C", {press(Key::C, ctrl_shift, "c")}, key(ctrl_shift, HotkeyKey::C)},
        {"Super+V is the clipboard's", {press(Key::V, super, "v")}, nothing},
        {"Ctrl+Super+V", {press(Key::V, ctrl_super, "v")}, key(ctrl_super, HotkeyKey::V)},
        {"Ctrl+D", {press(Key::D, ctrl, "d")}, key(ctrl, HotkeyKey::D)},
        {"Shift+F5 is not enough", {press(Key::F5, shift)}, nothing},
        {"Alt+F5", {press(Key::F5, alt)}, key(alt, HotkeyKey::F5)},
        {"Ctrl+Escape: Escape is no hot-key key", {press(Key::Escape, ctrl)}, nothing},
        {"Escape alone", {press(Key::Escape, none)}, cancel},
        {"Backspace alone", {press(Key::Backspace, none)}, clear},
        {"Delete alone", {press(Key::Delete, none)}, clear},
        {"a letter alone", {press(Key::K, none, "k")}, nothing},
        {"only a release", {release(Key::Escape, none)}, nothing},
        {"no events", {}, nothing},
        {"a skipped press, then an accepted one",
         {press(Key::C, ctrl, "c"), release(Key::C, ctrl), press(Key::F9, ctrl_alt)},
         key(ctrl_alt, HotkeyKey::F9)},
        {"the first deciding press wins", {press(Key::Escape, none), press(Key::F9, ctrl_alt)}, cancel},
        {"the plus key", {press(Key::Plus, ctrl, "+")}, key(ctrl, HotkeyKey::Equals)},
        {"the equals key", {press(Key::Equals, ctrl, "=")}, key(ctrl, HotkeyKey::Equals)},
        {"Insert is no hot-key key", {press(Key::Insert, ctrl_alt)}, nothing},
        {"F13 is no hot-key key", {press(Key::F13, ctrl_alt)}, nothing},
        {"punctuation by the layout's text", {press(Key::Unknown, ctrl, "[")}, key(ctrl, HotkeyKey::OpenBracket)},
        {"a colon is none", {press(Key::Unknown, ctrl_shift, ":")}, nothing},
        {"keypad Enter", {press(Key::Enter, ctrl_alt)}, key(ctrl_alt, HotkeyKey::Enter)},
        {"Page Down", {press(Key::PageDown, ctrl)}, key(ctrl, HotkeyKey::PageDown)},
    };
    for (const auto& c : cases) EXPECT_EQ(capture_hotkey(c.frame), c.expected) << c.what;
}

// Pins the numbers of HotkeyKey, which stored hot keys depend on: a key inserted or moved in the
// enum would make saved settings mean another key. The rows take both ends of the letters, digits
// and function keys, so a shifted run shows up.
TEST(CaptureHotkey, KeysCarryTheStoredNumbers) {
    struct Case {
        host::WindowEvent event;
        int number;
    };
    // Ctrl+Alt is held throughout because a bare Ctrl would leave A and Z to editing and capture
    // nothing. Plus gives 53, the number of Equals, and the slash 61 closes the punctuation that
    // the backtick opens at 51.
    const Case cases[] = {
        {press(Key::A, ctrl_alt, "a"), 0},          {press(Key::Z, ctrl_alt, "z"), 25},
        {press(Key::Num0, ctrl_alt, "0"), 26},      {press(Key::Num9, ctrl_alt, "9"), 35},
        {press(Key::F1, ctrl_alt), 36},             {press(Key::F12, ctrl_alt), 47},
        {press(Key::Space, ctrl_alt), 48},          {press(Key::Tab, ctrl_alt), 49},
        {press(Key::Unknown, ctrl_alt, "`"), 51},   {press(Key::Minus, ctrl_alt, "-"), 52},
        {press(Key::Plus, ctrl_alt, "+"), 53},      {press(Key::Unknown, ctrl_alt, "/"), 61},
        {press(Key::ArrowUp, ctrl_alt), 62},        {press(Key::PageDown, ctrl_alt), 69},
    };
    for (const auto& [event, number] : cases) {
        const auto capture = capture_hotkey(std::span(&event, 1));
        // A failure here ends the test at once; otherwise the next line would compare the default
        // key, A, which is number 0 and would match the first row by chance.
        ASSERT_EQ(capture.kind, CaptureKind::Key) << number;
        EXPECT_EQ(static_cast<int>(capture.hotkey.key), number);
    }
}

// The expected strings are the English names, so they hold only where the translation gives each
// name back unchanged.
TEST(HotkeyText, TheHeldModifiersInTheirOrderThenThreeDots) {
    EXPECT_EQ(hotkey_text(none), std::nullopt);
    EXPECT_EQ(hotkey_text(ctrl_shift), "Ctrl+Shift+...");
    // The initialiser names Shift first while the text starts with Ctrl: the order comes from
    // hotkey_text, not from the fields.
    EXPECT_EQ(hotkey_text({.shift = true, .ctrl = true, .alt = true, .super = true}), "Ctrl+Alt+Shift+Super+...");
    EXPECT_EQ(hotkey_text(super), "Super+...");
}

}  // namespace
}  // namespace harvel::ui::hotkey
