/*
 * Turns words from a theme file into values and refuses what it does not know by returning none or
 * false, so that the caller can report it. Palette roles and control styles are looked up in
 * tables that pair a key with a member pointer, so one loop serves every field.
 */
#include "ui/theme/files/colour_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace harvel::ui::theme {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Needs at least two characters. The end check refuses a pair of which only the first is a digit.
std::optional<std::uint8_t> hex_byte(std::string_view two) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(two.data(), two.data() + 2, value, 16);
    if (error != std::errc{} || end != two.data() + 2) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<Colour> palette::parse_color(std::string_view text) {
    text = trimmed(text);
    while (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    if (!std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    // Alpha starts at 255, so six digits give an opaque colour: "#1c71d8" fills 28, 113 and 216
    // and leaves the last byte alone.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 < text.size(); ++i) {
        const auto byte = hex_byte(text.substr(i * 2, 2));
        if (!byte) return std::nullopt;
        bytes[i] = *byte;
    }
    return premultiplied(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool set_palette_color(Palette& palette, std::string_view key, Colour colour) {
    for (const auto& role : palette_roles()) {
        if (role.key == key) {
            palette.*role.field = colour;
            return true;
        }
    }
    return false;
}

bool set_control_style(Controls& controls, std::string_view key, std::string_view value) {
    for (const auto& control : control_keys()) {
        if (control.key != key) continue;
        const auto found = std::ranges::find(control.styles, value);
        if (found == control.styles.end()) return false;
        // The stored value is the style's position in its control's list, so reordering that list
        // changes what a stored number means.
        controls.*control.field = static_cast<std::uint8_t>(found - control.styles.begin());
        return true;
    }
    return false;
}

std::optional<IconMode> parse_icon_style(std::string_view text) {
    if (text == "color" || text == "colour") return IconMode::colour;
    if (text == "mono") return IconMode::mono;
    if (text == "accent") return IconMode::accent;
    return std::nullopt;
}

}  // namespace harvel::ui::theme
