#include "ui/options/page_parts.h"

#include <algorithm>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::options {

float caption_button_width(memory::WidgetUi& ui, std::string_view english, float maximum) {
    return std::clamp(memory::winui::body_text_width(ui, i18n::tr(english)) + 16, 73.0F, maximum);
}

std::string sentence_with(std::string_view english, std::string_view name, std::string_view value) {
    const std::string isolated = i18n::isolate_ltr(value);
    return i18n::format_named(i18n::tr(english), {{name, isolated}});
}

}  // namespace harvel::ui::options
