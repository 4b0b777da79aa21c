#pragma once
// A colour written out as theme files, settings and logs write it:
// unpremultiplied, "#rrggbb" when opaque and "#rrggbbaa" otherwise.

#include <string>

#include "ui/theme/colour.h"

namespace harvel::ui::theme {

std::string color_hex(Colour colour);

}  // namespace harvel::ui::theme
