#pragma once
// The desktop's interface text size for the theme: what the desktop's
// XSETTINGS manager says on GLFW's display, else the portal's reading
// from the look watch (never waited for), else GTK's default, in the
// points of the primary monitor's content scale. Window thread.

namespace harvel::ui::host {

float desktop_text_size();

}  // namespace harvel::ui::host
