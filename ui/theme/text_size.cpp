/*
 * Raises a text size to the least CJK size; the short form fills in the current language and
 * theme.
 */
#include "ui/theme/text_size.h"

#include <cmath>

#include "i18n/ui_locale.h"
#include "ui/theme/publication.h"

namespace harvel::ui::theme {

float text_size_for_language(float size, std::string_view language, float font_cjk) {
    if (!i18n::is_cjk_language(language) || std::isnan(font_cjk)) return size;
    // With a least size of 13, 11 becomes 13 and 16 stays 16.
    return std::fmax(size, font_cjk);
}

float text_size_for_language(float size) {
    return text_size_for_language(size, i18n::ui_language(), current().sizes.font_cjk);
}

}  // namespace harvel::ui::theme
