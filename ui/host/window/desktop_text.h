#pragma once
// The desktop's interface text size for the theme: what the desktop's
// XSETTINGS manager says, else the portal's, both from the look watch's
// last reading (never waited for, no round trip to the X server), in the points of the primary
// monitor's content scale (GTK's default, 11 points, at XSETTINGS'
// resolution or else the screen's when no font is named): always a size.
// Window thread.

#include <optional>

namespace harvel::ui::host {

std::optional<float> desktop_text_size();
// The same from the watch's first reading, waited for up to its first-look
// wait: the main window opens at the desktop's text size. GLFW initialised.
std::optional<float> first_desktop_text_size();

}  // namespace harvel::ui::host
