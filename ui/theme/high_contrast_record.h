#pragma once
// The built-in "high-contrast" record, which the native look takes while
// the desktop asks for high contrast without giving colours, and whose
// name and sizes it keeps when it derives the desktop's own.

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

const Theme& high_contrast_record();

}  // namespace harvel::ui::theme
