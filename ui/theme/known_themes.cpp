#include "ui/theme/known_themes.h"

#include <array>

namespace harvel::ui::theme {

std::span<const Theme* const> known_themes() {
    static const std::array<const Theme*, 1> known{&classic_theme()};
    return known;
}

}  // namespace harvel::ui::theme
