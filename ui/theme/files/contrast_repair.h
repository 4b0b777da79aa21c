#pragma once
// A file theme's texts and marks held to the floors its derived colours
// keep: a colour the file set (or set the face of) that no longer reads on
// the window is raised as the palette's derivation would raise it, each
// change one message. Colours the file left as its parent had them stay.

#include <string>
#include <vector>

#include "ui/theme/theme.h"

namespace harvel::ui::theme::themefile {

void repair_contrast(Theme& theme, const Theme& parent, std::vector<std::string>& messages);

}  // namespace harvel::ui::theme::themefile
