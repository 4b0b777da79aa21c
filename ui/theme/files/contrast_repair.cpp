/*
 * Checks eight text and mark colours of each variant against the window colour and raises those
 * below their floor. The parent theme serves to tell what the file changed, so the theme must be
 * complete before this runs. Light and dark are handled apart, and their messages go into one
 * list.
 */
#include "ui/theme/files/contrast_repair.h"

#include <array>

#include "i18n/tr.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"

namespace harvel::ui::theme::themefile {
namespace {

struct Floor {
    std::string_view key;
    Colour Palette::*field;
    float ratio;
    std::string_view ratio_text;
};

// The derivation's floors, over the window's face.
constexpr std::array floors{
    Floor{"text", &Palette::text, 4.5F, "4.5"},
    Floor{"text.muted", &Palette::text_muted, 4.5F, "4.5"},
    Floor{"text.disabled", &Palette::text_disabled, 2.5F, "2.5"},
    Floor{"link", &Palette::link, 4.5F, "4.5"},
    Floor{"accent", &Palette::accent, 3.0F, "3"},
    Floor{"error", &Palette::error, 4.5F, "4.5"},
    Floor{"warning", &Palette::warning, 4.5F, "4.5"},
    Floor{"success", &Palette::success, 4.5F, "4.5"},
};

void repair(Palette& palette, const Palette& parent, std::string_view mode, std::vector<std::string>& messages) {
    const bool face_changed = palette.window != parent.window;
    for (const Floor& floor : floors) {
        Colour& colour = palette.*floor.field;
        // When the window colour differs from the parent's, inherited colours are checked too, as
        // they now lie on another face.
        if (!face_changed && colour == parent.*floor.field) continue;
        if (contrast_ratio(colour, palette.window) >= floor.ratio) continue;
        const Colour old = colour;
        colour = ensure_contrast(colour, palette.window, floor.ratio);
        // A colour that could not be moved gets no message, since its old and new values would be
        // the same.
        if (colour == old) continue;
        messages.push_back(i18n::format_named(i18n::tr("contrast: {role} {old} made {new} to read at {ratio}:1"),
                                              {{"role", std::string(mode) + "." + std::string(floor.key)},
                                               {"old", color_hex(old)},
                                               {"new", color_hex(colour)},
                                               {"ratio", floor.ratio_text}}));
    }
}

}  // namespace

// Messages name the role with its variant in front, such as "dark.text.muted", matching the table
// and key in the file.
void repair_contrast(Theme& theme, const Theme& parent, std::vector<std::string>& messages) {
    repair(theme.light, parent.light, "light", messages);
    repair(theme.dark, parent.dark, "dark", messages);
}

}  // namespace harvel::ui::theme::themefile
