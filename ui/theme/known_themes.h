#pragma once
// The known records: the classic look and the built-in themes, each built
// once and kept for the life of the process. A published record equal to
// one of them is not kept again, so switching among them allocates nothing.

#include <span>

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

// In their fixed order, the classic record first. Built-in themes join it
// as their texts arrive with the theme-file reader.
std::span<const Theme* const> known_themes();

}  // namespace harvel::ui::theme
