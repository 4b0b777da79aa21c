/*
 * Builds the table of text styles from three theme sizes, each passed through the CJK size rule
 * before it is placed in a row.
 */
#include "ui/theme/text_styles.h"

#include "i18n/ui_locale.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"

namespace harvel::ui::theme {

TextStyleTable text_styles(const Sizes& sizes, std::string_view language) {
    const float small = text_size_for_language(sizes.font_small, language, sizes.font_cjk);
    const float body = text_size_for_language(sizes.font_body, language, sizes.font_cjk);
    const float heading = text_size_for_language(sizes.font_heading, language, sizes.font_cjk);
    // Rows stand in TextStyleKind order, because text_style indexes by the enum's value; a row out
    // of place would give a text another style's size.
    return {{
        {TextStyleKind::small, FontFamily::proportional, small},
        {TextStyleKind::body, FontFamily::proportional, body},
        {TextStyleKind::button, FontFamily::proportional, body},
        {TextStyleKind::monospace, FontFamily::monospace, body},
        {TextStyleKind::heading, FontFamily::proportional, heading},
    }};
}

TextStyleTable text_styles() { return text_styles(current().sizes, i18n::ui_language()); }

}  // namespace harvel::ui::theme
