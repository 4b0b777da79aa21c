/*
 * Hands out the built-in table, viewed without its fixed length.
 */
#include "ui/theme/known_themes.h"

#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {

std::span<const Theme* const> known_themes() {
    return builtins();
}

}  // namespace harvel::ui::theme
