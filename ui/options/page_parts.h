#pragma once
// Small pieces the pages share: a button's width from its translated
// caption between the design's bounds, and a translated sentence with one
// value set off as a left-to-right run.

#include <string>
#include <string_view>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

// The caption's width with its margins, at least 73 and at most `maximum`.
float caption_button_width(memory::WidgetUi& ui, std::string_view english, float maximum);

// `english` translated, its "{name}" filled with `value` isolated.
std::string sentence_with(std::string_view english, std::string_view name, std::string_view value);

}  // namespace harvel::ui::options
