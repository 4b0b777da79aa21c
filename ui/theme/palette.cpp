/*
 * Pairs theme-file keys with pointers to Palette members, so a caller holding a palette can reach
 * a colour, ramp or flag by its key. The spans view constant tables and stay valid for the whole
 * run.
 */
#include "ui/theme/palette.h"

namespace harvel::ui::theme {
namespace {

#define HARVEL_PALETTE_ROLE_ENTRY(field, key) PaletteRole{key, &Palette::field},
// The list that declares Palette's colours also fills this table. A 157th entry would not compile;
// a missing one would leave an empty key.
constexpr std::array<PaletteRole, palette_role_count> roles{HARVEL_PALETTE_ROLES(HARVEL_PALETTE_ROLE_ENTRY)};
#undef HARVEL_PALETTE_ROLE_ENTRY

constexpr std::array<PaletteRamp, 3> ramps{{
    {"segments.missing", &Palette::segments_missing},
    {"segments.done", &Palette::segments_done},
    {"segments.start", &Palette::segments_start},
}};

constexpr std::array<PaletteFlag, 4> flags{{
    {"dark", &Palette::dark},
    {"focus-line-straight", &Palette::focus_line_straight},
    {"access-keys-always", &Palette::access_keys_always},
    {"tree-chevrons", &Palette::tree_chevrons},
}};

}  // namespace

std::span<const PaletteRole, palette_role_count> palette_roles() { return roles; }
std::span<const PaletteRamp, 3> palette_ramps() { return ramps; }
std::span<const PaletteFlag, 4> palette_flags() { return flags; }

}  // namespace harvel::ui::theme
