#include "ui/theme/theme_file_read.h"

#include "i18n/tr.h"

namespace harvel::ui::theme {

// The classic look is the one theme known by name until the theme files
// and built-in theme texts are read here; the caller handles "classic".
std::expected<ThemeReading, std::string> theme_file_read(std::string_view name) {
    return std::unexpected(i18n::format_named(i18n::tr("{name}: no such theme"), {{"name", name}}));
}

}  // namespace harvel::ui::theme
