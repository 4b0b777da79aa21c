/*
 * Turns one frame's window events into a single capture result. Each press is mapped to a hot-key
 * key by hotkey_key, decide weighs that key against the held modifiers, and capture_hotkey returns
 * at the first press whose decision is not Skip. Nothing is remembered between calls, so presses
 * in different frames never combine. hotkey_text stands apart and only words the modifiers held
 * now.
 */
#include "ui/hotkey/hotkey_capture.h"

#include <array>
#include <utility>

#include "i18n/tr.h"

namespace harvel::ui::hotkey {
namespace {

using host::Key;

// Works only while the enumerators of a run stay consecutive in HotkeyKey: Digit0 is 26, so
// offset(Digit0, 9) is 35, Digit9. Nothing checks the result, so callers test the key with
// `between` first.
HotkeyKey offset(HotkeyKey first, int by) {
    return static_cast<HotkeyKey>(static_cast<int>(first) + by);
}

bool between(Key key, Key first, Key last) { return key >= first && key <= last; }
int from(Key key, Key first) { return static_cast<int>(key) - static_cast<int>(first); }

// Punctuation the host has no key for, by the layout's text.
std::optional<HotkeyKey> punctuation(std::string_view name) {
    static constexpr std::array<std::pair<char, HotkeyKey>, 10> table{{
        {'`', HotkeyKey::Backtick},
        {'[', HotkeyKey::OpenBracket},
        {']', HotkeyKey::CloseBracket},
        {'\\', HotkeyKey::Backslash},
        {';', HotkeyKey::Semicolon},
        {'\'', HotkeyKey::Quote},
        {',', HotkeyKey::Comma},
        {'.', HotkeyKey::Period},
        {'/', HotkeyKey::Slash},
        {'=', HotkeyKey::Equals},
    }};
    // Exactly one byte: an empty name has no front() to read, and a character of several UTF-8
    // bytes matches nothing in the table.
    if (name.size() != 1) return std::nullopt;
    for (const auto& [c, key] : table)
        if (c == name.front()) return key;
    return std::nullopt;
}

// The keys a bare Ctrl or a bare Super leaves to the clipboard and undo.
bool edit_key(HotkeyKey key) {
    return key == HotkeyKey::A || key == HotkeyKey::C || key == HotkeyKey::V || key == HotkeyKey::X ||
           key == HotkeyKey::Z;
}

enum class Decision : std::uint8_t { Skip, Cancel, Clear, Accept };

// The order of the tests matters, as each one relies on what those before it ruled out. Ctrl+D
// passes them all and is accepted at the end; Ctrl+C gets as far and is skipped as an edit key.
Decision decide(const host::KeyEvent& event, std::optional<HotkeyKey> key) {
    const auto& m = event.modifiers;
    if (!m.alt && !m.ctrl && !m.shift && !m.super) {
        // Read from the event, not from `key`, which is empty for these three. With a modifier
        // held they fall through to the test for a missing key and are skipped.
        if (event.key == Key::Escape) return Decision::Cancel;
        if (event.key == Key::Backspace || event.key == Key::Delete) return Decision::Clear;
        return Decision::Skip;
    }
    // Must come before `*key` is read below, and it is also why capture_hotkey may read its own
    // key on Accept.
    if (!key) return Decision::Skip;
    if (m.shift && !m.ctrl && !m.alt && !m.super) return Decision::Skip;
    // Shift alone has been turned away, so a held Shift here means another modifier is held too.
    // That is how Ctrl+Shift+C gets past the edit keys.
    if (m.alt || m.shift) return Decision::Accept;
    if (m.ctrl && m.super) return Decision::Accept;
    return edit_key(*key) ? Decision::Skip : Decision::Accept;
}

}  // namespace

std::optional<HotkeyKey> hotkey_key(const host::KeyEvent& event) {
    const Key key = event.key;
    if (between(key, Key::A, Key::Z)) return offset(HotkeyKey::A, from(key, Key::A));
    if (between(key, Key::Num0, Key::Num9)) return offset(HotkeyKey::Digit0, from(key, Key::Num0));
    if (between(key, Key::F1, Key::F12)) return offset(HotkeyKey::F1, from(key, Key::F1));
    switch (key) {
        case Key::Space: return HotkeyKey::Space;
        case Key::Tab: return HotkeyKey::Tab;
        case Key::Enter: return HotkeyKey::Enter;
        case Key::Minus: return HotkeyKey::Minus;
        // The plus key is the equals key's shifted face.
        case Key::Plus:
        case Key::Equals: return HotkeyKey::Equals;
        case Key::ArrowUp: return HotkeyKey::Up;
        case Key::ArrowDown: return HotkeyKey::Down;
        case Key::ArrowLeft: return HotkeyKey::Left;
        case Key::ArrowRight: return HotkeyKey::Right;
        case Key::Home: return HotkeyKey::Home;
        case Key::End: return HotkeyKey::End;
        case Key::PageUp: return HotkeyKey::PageUp;
        case Key::PageDown: return HotkeyKey::PageDown;
        // Only here does the layout's text choose the key; the cases above ignore event.name.
        case Key::Unknown: return punctuation(event.name);
        default: return std::nullopt;
    }
}

HotkeyCapture capture_hotkey(std::span<const host::WindowEvent> events) {
    for (const auto& event : events) {
        const auto* press = std::get_if<host::KeyEvent>(&event);
        if (press == nullptr || !press->pressed) continue;
        const auto key = hotkey_key(*press);
        switch (decide(*press, key)) {
            // Goes on with the next event of the frame, since `continue` inside the switch belongs
            // to the loop.
            case Decision::Skip: continue;
            case Decision::Cancel: return {.kind = CaptureKind::Cancel, .hotkey = {}};
            case Decision::Clear: return {.kind = CaptureKind::Clear, .hotkey = {}};
            case Decision::Accept: {
                const auto& m = press->modifiers;
                return {.kind = CaptureKind::Key,
                        .hotkey = {.ctrl = m.ctrl, .alt = m.alt, .shift = m.shift, .super = m.super, .key = *key}};
            }
        }
    }
    return {};
}

std::optional<std::string> hotkey_text(const host::Modifiers& held) {
    if (!held.ctrl && !held.alt && !held.shift && !held.super) return std::nullopt;
    std::string text;
    const auto add = [&](bool on, std::string_view name) {
        if (!on) return;
        text += i18n::tr_ctx("hotkey", name);
        text += '+';
    };
    add(held.ctrl, "Ctrl");
    add(held.alt, "Alt");
    add(held.shift, "Shift");
    add(held.super, "Super");
    return text + "...";
}

}  // namespace harvel::ui::hotkey
