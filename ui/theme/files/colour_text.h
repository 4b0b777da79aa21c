#pragma once
// A theme file's words for colours and looks: the colour syntax of the
// palette tables, a palette colour set by its key, a control style and the
// icon style by name. Pure; the theme-file reader reports what they refuse.

#include <optional>
#include <string_view>

#include "ui/theme/colour.h"
#include "ui/theme/controls.h"
#include "ui/theme/palette.h"

namespace harvel::ui::theme {

namespace palette {
// "#rrggbb" or "#rrggbbaa" (blanks around and any run of leading "#"
// dropped, either case), stored premultiplied; anything else is none.
std::optional<Colour> parse_color(std::string_view text);
}  // namespace palette

// Writes the colour under the keyed role named exactly `key`; false, with
// nothing changed, for any other text (the ramp and flag keys included).
bool set_palette_color(Palette& palette, std::string_view key, Colour colour);

// Sets the control style when `key` and `value` are one of its pairs.
bool set_control_style(Controls& controls, std::string_view key, std::string_view value);

// "color" and "colour", "mono", "accent", in lower case only.
std::optional<IconMode> parse_icon_style(std::string_view text);

}  // namespace harvel::ui::theme
