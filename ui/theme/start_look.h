#pragma once
// The look a window program starts with, as the main window's creation
// sets it: the theme of the setting (or QRV_THEME) published, and the
// dark-mode flag evaluated from the two settings and the desktop's look.
// The flag starts set and only this evaluation clears it, so a window
// that draws without it draws dark whatever the desktop says; with it a
// desktop without a dark preference (no portal, no session bus, or a
// portal answering "no preference" or "light") gets the light palette.
// Window thread only; the caller then styles each ImGui context with
// apply_style.

#include <string>
#include <string_view>
#include <vector>

#include "app/wake/wake.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::theme {

// The theme's problems, as apply gives them (they are in the log too).
// The first reading of the desktop's look waits up to 500 ms.
std::vector<std::string> start_look(std::string_view theme_setting, const DarkModeSettings& settings,
                                    const app::WakeFunction& wake);

}  // namespace harvel::ui::theme
