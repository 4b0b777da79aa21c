#pragma once
// A theme's control styles: seven one-byte choices, each the index of its
// style in the names below (0 is the first), which theme files write.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace harvel::ui::theme {

struct Controls {
    std::uint8_t scroll = 0;       // overlay, classic
    std::uint8_t field_focus = 0;  // line, border, ring
    std::uint8_t focus = 0;        // dotted, ring, frame
    std::uint8_t progress = 0;     // line, bar, blocks, gloss
    std::uint8_t button = 0;       // fluent, breeze, luna, aero, aqua
    std::uint8_t check = 0;        // fluent, square, adwaita, breeze, luna, aero, aqua
    std::uint8_t caption = 0;      // system, metro, adwaita, breeze, luna, aero, aqua

    bool operator==(const Controls&) const = default;
};

struct ControlKey {
    std::string_view key;
    std::uint8_t Controls::*field;
    std::span<const std::string_view> styles;
};

// The seven choices in record order, each with its styles' names.
std::span<const ControlKey, 7> control_keys();

// How toolbar and row icons are coloured; readers take any value other
// than colour and mono as accent.
enum class IconMode : std::uint8_t { colour = 0, mono = 1, accent = 2 };

}  // namespace harvel::ui::theme
