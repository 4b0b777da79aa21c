#pragma once
// One palette: the colours of one mode (light or dark). Three 13-line ramps
// for the progress window's segment bar, the 156 keyed colours every widget
// paints with (palette_roles.h lists them in record order) and four flags.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/theme/colour.h"
#include "ui/theme/palette_roles.h"

namespace harvel::ui::theme {

inline constexpr std::size_t ramp_lines = 13;
inline constexpr std::size_t palette_role_count = 156;

using Ramp = std::array<Colour, ramp_lines>;

struct Palette {
    Ramp segments_missing{};
    Ramp segments_done{};
    Ramp segments_start{};
#define HARVEL_PALETTE_FIELD(field, key) Colour field = 0;
    HARVEL_PALETTE_ROLES(HARVEL_PALETTE_FIELD)
#undef HARVEL_PALETTE_FIELD
    // The window's system parts (title bar) take their dark look.
    bool dark = false;
    // The keyboard-focus mark is a straight line along the control.
    bool focus_line_straight = false;
    // Access keys are underlined at all times.
    bool access_keys_always = false;
    // Tree expanders are chevrons.
    bool tree_chevrons = false;

    bool operator==(const Palette&) const = default;
};

struct PaletteRole {
    std::string_view key;
    Colour Palette::*field;
};

// The 156 roles in record order, with the key theme files give each.
std::span<const PaletteRole, palette_role_count> palette_roles();

struct PaletteRamp {
    std::string_view key;
    Ramp Palette::*field;
};
std::span<const PaletteRamp, 3> palette_ramps();

struct PaletteFlag {
    std::string_view key;
    bool Palette::*field;
};
std::span<const PaletteFlag, 4> palette_flags();

}  // namespace harvel::ui::theme
