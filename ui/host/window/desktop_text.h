#pragma once
// The desktop's interface text size for the theme: what the desktop's
// XSETTINGS manager says, else the portal's, both from the look watch's
// last reading (never waited for, no round trip to the X server), in the points of the primary
// monitor's content scale; none when neither names a font. Window thread.

#include <optional>

namespace harvel::ui::host {

std::optional<float> desktop_text_size();

}  // namespace harvel::ui::host
