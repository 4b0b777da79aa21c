#pragma once
// The known records: the classic look and the built-in themes, each built
// once and kept for the life of the process. A published record equal to
// one of them is not kept again, so switching among them allocates nothing.

#include <span>

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

// The nine built-in themes in their fixed order, the classic record first.
std::span<const Theme* const> known_themes();

}  // namespace harvel::ui::theme
