#pragma once
// The show/hide shortcut as text: the 70 keys a shortcut may use (their
// names and X keysyms), reading a typed or stored text, and writing it back
// in the stored form ("Cmd" for the Super key) or the shown one ("Super").
// Pure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app::hotkey {

inline constexpr std::size_t key_count = 70;

struct ShortcutKey {
    std::string_view name;
    // The X keysym: letters, digits and punctuation by the character they
    // type, so the grab finds them where the keyboard layout puts them.
    std::uint32_t keysym = 0;
};

// Indexes 0-25 A-Z, 26-35 0-9, 36-47 F1-F12, 48 Space, 49 Tab, 50 Enter,
// 51-61 ` - = [ ] \ ; ' , . /, 62-69 Up Down Left Right Home End PageUp PageDown.
const std::array<ShortcutKey, key_count>& key_table();
std::string_view key_name(std::size_t index);

struct Shortcut {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool command = false;  // the Super (Windows, Command) key
    std::uint8_t key = 0;  // index into the key table

    bool operator==(const Shortcut&) const = default;
};

// None for a text that is no shortcut: no key or two, an unknown key name,
// Shift alone, or one of the editing keys (Ctrl or Super with A, C, V, X, Z).
std::optional<Shortcut> parse_shortcut(std::string_view text);

// The stored form: "Ctrl+Alt+Shift+Cmd+Key", present modifiers only.
std::string shortcut_text(const Shortcut& shortcut);
// The shown form, with "Super" for the command modifier.
std::string shortcut_label(const Shortcut& shortcut);

// A combination the recorder caught, in the stored form; none when the
// key index is not in the table.
struct RecordedModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool command = false;
};
std::optional<std::string> recorded_shortcut_text(const RecordedModifiers& modifiers, std::size_t key);

}  // namespace harvel::app::hotkey
