/*
 * Builds ids by folding parts into one value step by step: kind and window first, then the key's
 * text, then the optional parts, each after a word naming its sort. An absent part adds nothing.
 */
#include "ui/text_widgets/widget_key.h"

#include "ui/memory/widget_ui.h"

namespace harvel::ui::text_widgets {

memory::UiId widget_id(const memory::WidgetUi& ui, std::string_view kind, const WidgetKey& key) {
    // Each part says what it is, so ("a", 1) never meets ("a", "", 1).
    memory::UiId id = memory::with_part(memory::pair_id(kind, ui.window_key()), key.text);
    if (key.more) id = memory::with_part(memory::with_part(id, "text"), *key.more);
    if (key.first) id = memory::with_part(memory::with_part(id, "number"), *key.first);
    if (key.second) id = memory::with_part(memory::with_part(id, "number"), *key.second);
    return id;
}

memory::UiId download_row_id(std::uint64_t row) { return memory::pair_id("download-row", row); }

}  // namespace harvel::ui::text_widgets
