#pragma once
// The process-wide dark-mode flag that picks the dark or the light palette
// of the published theme. It starts set; the window's creation and the
// theme check evaluate it from the two settings and the desktop's look.

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

bool dark_mode();
void set_dark_mode(bool dark);

// "always_dark", or "dark_mode_support" while the desktop asks for dark.
struct DarkModeSettings {
    bool always_dark = false;
    bool dark_mode_support = true;

    bool operator==(const DarkModeSettings&) const = default;
};
bool dark_mode_from(const DarkModeSettings& settings, bool desktop_dark);

// The palette in use of a record: the dark one while the flag is set.
const Palette& active_palette(const Theme& theme);
// The same of the published theme.
const Palette& active_palette();

}  // namespace harvel::ui::theme
