#pragma once
// Small pieces the pages share: a button's width from its translated
// caption between the design's bounds, a translated sentence with one
// value set off as a left-to-right run, and the adapters' listing with a
// combo box of entries made from it.

#include <string>
#include <string_view>
#include <vector>

#include "app/options/proxy_page_choices.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

// The caption's width with its margins, at least 73 and at most `maximum`.
float caption_button_width(memory::WidgetUi& ui, std::string_view english, float maximum);

// `english` translated, its "{name}" filled with `value` isolated.
std::string sentence_with(std::string_view english, std::string_view name, std::string_view value);

// The adapters, listed again when the listing is due; the next frame is
// asked for then, so a change shows in time.
const std::vector<engine::NetAdapter>& listed_adapters(memory::WidgetUi& ui, app::options::OptionsState& state);
// A combo box of the entries' labels; a pick stores its entry's value.
void entries_combo(memory::WidgetUi& ui, const widgets::Rect& rect, const app::options::AdapterEntries& entries,
                   bool enabled, std::string_view key, std::string& value);

}  // namespace harvel::ui::options
