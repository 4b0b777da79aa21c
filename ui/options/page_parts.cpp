/*
 * Small helpers for the option pages that size buttons, fill sentences and offer network adapters,
 * reading and updating the caller's state without keeping any of their own.
 */
#include "ui/options/page_parts.h"

#include <algorithm>
#include <chrono>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::options {

float caption_button_width(memory::WidgetUi& ui, std::string_view english, float maximum) {
    const std::string shown = memory::winui::strip_marks(i18n::tr(english)).text;
    // Adds 16 points around the text and keeps the result from 73 to `maximum`: text 50 wide gives
    // 73, text 80 wide gives 96. `maximum` must not be below 73, or `std::clamp` has no defined
    // result.
    return std::clamp(memory::winui::body_text_width(ui, shown) + 16, 73.0F, maximum);
}

std::string sentence_with(std::string_view english, std::string_view name, std::string_view value) {
    // Keeps an address or the like in its own order inside a right-to-left sentence.
    const std::string isolated = i18n::isolate_ltr(value);
    return i18n::format_named(i18n::tr(english), {{name, isolated}});
}

const std::vector<engine::NetAdapter>& listed_adapters(memory::WidgetUi& ui, app::options::OptionsState& state) {
    app::options::refresh_adapters(state, std::chrono::steady_clock::now());
    // Asks for a frame when the listing is due again, so the list is renewed without any input.
    ui.request_frame_after(static_cast<double>(app::options::adapter_listing_age.count()));
    return *state.adapters;
}

void entries_combo(memory::WidgetUi& ui, const widgets::Rect& rect, const app::options::AdapterEntries& entries,
                   bool enabled, std::string_view key, std::string& value) {
    std::vector<std::string> labels;
    for (const app::options::AdapterEntry& entry : entries.entries) labels.push_back(entry.label);
    const auto picked = choice::winui::combo_box(ui, rect, labels, entries.chosen, enabled, key);
    // The labels keep the entries' order, so the picked index finds its value. Without a change
    // `value` is left alone.
    if (picked.changed && picked.index < entries.entries.size()) value = entries.entries[picked.index].value;
}

}  // namespace harvel::ui::options
