/*
 * Turns a TextError into a translated message, or an empty string for a value without a case.
 */
#include "ui/text/text_error.h"

#include "i18n/tr.h"

namespace harvel::ui::text {

std::string user_text(TextError error) {
    switch (error) {
        case TextError::freetype_unavailable:
            return i18n::tr("the font library could not start, so no text can be drawn");
    }
    return {};
}

}  // namespace harvel::ui::text
