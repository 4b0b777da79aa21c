#pragma once
// The theme record every window draws with: its names, a light and a dark
// palette (the dark-mode flag picks one), sizes, icon colouring and set,
// and control styles. Published records are immutable and never freed, so
// a reference from theme::current stays good for the life of the process.

#include <optional>
#include <string>

#include "ui/theme/controls.h"
#include "ui/theme/palette.h"
#include "ui/theme/sizes.h"

namespace harvel::ui::theme {

struct Theme {
    // The name the settings and the theme list know ("classic", "native",
    // a file theme's name).
    std::string id;
    // The name shown to the user.
    std::string name;
    Palette light;
    Palette dark;
    Sizes sizes;
    IconMode icons = IconMode::colour;
    // None for the classic look.
    std::optional<std::string> icon_set;
    Controls controls;

    // Field by field and exact, in record order.
    bool operator==(const Theme&) const = default;
};

// The classic look: the published theme at start and after any failure,
// the base of every other theme. A constant of the program.
const Theme& classic_theme();

}  // namespace harvel::ui::theme
