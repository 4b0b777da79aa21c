#pragma once
// The desktop's interface text size for the theme: what the desktop's
// XSETTINGS manager says on GLFW's display, else the portal's reading
// from the look watch (never waited for), in the points of the primary
// monitor's content scale; none when neither names a font. Window thread.

#include <optional>

namespace harvel::ui::host {

std::optional<float> desktop_text_size();

}  // namespace harvel::ui::host
