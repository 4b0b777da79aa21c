#pragma once
// The "high-contrast" record the native look takes when the desktop asks
// for high contrast: for now the classic record in its high-contrast form,
// kept once for the life of the process.

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

const Theme& high_contrast_record();

}  // namespace harvel::ui::theme
