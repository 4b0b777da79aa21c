#include "app/hotkey/shortcut.h"

#include <algorithm>
#include <utility>

namespace harvel::app::hotkey {
namespace {

constexpr std::array<ShortcutKey, key_count> make_keys() {
    std::array<ShortcutKey, key_count> keys{};
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t i = 0; i < 26; ++i) keys[i] = {letters.substr(i, 1), static_cast<std::uint32_t>('a' + i)};
    constexpr std::string_view digits = "0123456789";
    for (std::size_t i = 0; i < 10; ++i) keys[26 + i] = {digits.substr(i, 1), static_cast<std::uint32_t>('0' + i)};
    constexpr std::array<std::string_view, 12> functions{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                         "F7", "F8", "F9", "F10", "F11", "F12"};
    for (std::size_t i = 0; i < 12; ++i) keys[36 + i] = {functions[i], static_cast<std::uint32_t>(0xffbe + i)};
    keys[48] = {"Space", 0x20};
    keys[49] = {"Tab", 0xff09};
    keys[50] = {"Enter", 0xff0d};
    constexpr std::string_view punctuation = "`-=[]\\;',./";
    for (std::size_t i = 0; i < punctuation.size(); ++i)
        keys[51 + i] = {punctuation.substr(i, 1), static_cast<std::uint32_t>(static_cast<unsigned char>(punctuation[i]))};
    keys[62] = {"Up", 0xff52};
    keys[63] = {"Down", 0xff54};
    keys[64] = {"Left", 0xff51};
    keys[65] = {"Right", 0xff53};
    keys[66] = {"Home", 0xff50};
    keys[67] = {"End", 0xff57};
    keys[68] = {"PageUp", 0xff55};
    keys[69] = {"PageDown", 0xff56};
    return keys;
}

constexpr std::array<ShortcutKey, key_count> keys = make_keys();

// Other names a typed key goes by, upper case.
constexpr std::pair<std::string_view, std::uint8_t> aliases[] = {
    {"SPACE", 48},        {"TAB", 49},          {"ENTER", 50},       {"RETURN", 50},     {"GRAVE", 51},
    {"BACKQUOTE", 51},    {"MINUS", 52},        {"EQUALS", 53},      {"PLUS", 53},       {"BRACKETLEFT", 54},
    {"OPENBRACKET", 54},  {"BRACKETRIGHT", 55}, {"CLOSEBRACKET", 55}, {"BACKSLASH", 56}, {"SEMICOLON", 57},
    {"QUOTE", 58},        {"APOSTROPHE", 58},   {"COMMA", 59},       {"PERIOD", 60},     {"SLASH", 61},
    {"UP", 62},           {"ARROWUP", 62},      {"DOWN", 63},        {"ARROWDOWN", 63},  {"LEFT", 64},
    {"ARROWLEFT", 64},    {"RIGHT", 65},        {"ARROWRIGHT", 65},  {"HOME", 66},       {"END", 67},
    {"PGUP", 68},         {"PAGEUP", 68},       {"PGDN", 69},        {"PAGEDOWN", 69},
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool one_of(std::string_view piece, std::initializer_list<std::string_view> names) {
    return std::ranges::find(names, piece) != names.end();
}

std::optional<std::uint8_t> key_of(std::string_view name) {
    for (std::size_t i = 0; i < 62; ++i)
        if (upper(keys[i].name) == name) return static_cast<std::uint8_t>(i);
    for (const auto& [alias, index] : aliases)
        if (alias == name) return index;
    return std::nullopt;
}

std::string joined(const Shortcut& shortcut, std::string_view command_name) {
    std::string text;
    const auto add = [&text](std::string_view part) {
        if (!text.empty()) text += '+';
        text += part;
    };
    if (shortcut.ctrl) add("Ctrl");
    if (shortcut.alt) add("Alt");
    if (shortcut.shift) add("Shift");
    if (shortcut.command) add(command_name);
    add(key_name(shortcut.key));
    return text;
}

}  // namespace

const std::array<ShortcutKey, key_count>& key_table() { return keys; }

std::string_view key_name(std::size_t index) { return index < keys.size() ? keys[index].name : std::string_view(); }

std::optional<Shortcut> parse_shortcut(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    Shortcut shortcut;
    bool has_key = false;
    for (std::size_t start = 0;;) {
        const auto plus = text.find('+', start);
        const std::string piece = upper(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (one_of(piece, {"CTRL", "CONTROL", "\u2303"})) shortcut.ctrl = true;
        else if (one_of(piece, {"ALT", "OPT", "OPTION", "\u2325"})) shortcut.alt = true;
        else if (one_of(piece, {"SHIFT", "\u21e7"})) shortcut.shift = true;
        else if (one_of(piece, {"CMD", "WIN", "SUPER", "META", "COMMAND", "\u2318"})) shortcut.command = true;
        else {
            const auto key = key_of(upper(trimmed(piece)));
            if (has_key || !key) return std::nullopt;
            shortcut.key = *key;
            has_key = true;
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    if (!has_key || !(shortcut.ctrl || shortcut.alt || shortcut.command)) return std::nullopt;
    // The editing shortcuts stay the text fields'.
    const bool editing_key = one_of(key_name(shortcut.key), {"A", "C", "V", "X", "Z"});
    if (shortcut.ctrl != shortcut.command && !shortcut.alt && !shortcut.shift && editing_key) return std::nullopt;
    return shortcut;
}

std::string shortcut_text(const Shortcut& shortcut) { return joined(shortcut, "Cmd"); }

std::string shortcut_label(const Shortcut& shortcut) { return joined(shortcut, "Super"); }

std::optional<std::string> recorded_shortcut_text(const RecordedModifiers& modifiers, std::size_t key) {
    if (key >= key_count) return std::nullopt;
    return shortcut_text(Shortcut{modifiers.ctrl, modifiers.alt, modifiers.shift, modifiers.command,
                                  static_cast<std::uint8_t>(key)});
}

}  // namespace harvel::app::hotkey
