/*
 * Puts areas over texts the caller has drawn, and matches the screen reader's requests with rows
 * of a list. The two area functions register with interact first and then hang the copy menu, the
 * tip or the spoken name on the response they get. The row lookup registers nothing and compares
 * ids built by download_row_id, so the rows must be registered under those same ids to be found.
 */
#include "ui/text_widgets/reader_texts.h"

#include <algorithm>
#include <vector>

#include "ui/edit/menu/copy_menu.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::text_widgets::winui {

memory::Response copyable_text(memory::WidgetUi& ui, const memory::Rect& rect, const WidgetKey& key,
                               std::string_view text, bool show_tip) {
    const memory::Response response =
        memory::interact(ui, widget_id(ui, "copyable", key), rect, memory::Sense::click);
    edit::copy_menu(ui, response, text);
    if (show_tip) memory::hover_tip(ui, response, text);
    return response;
}

void readable_text(memory::WidgetUi& ui, const memory::Rect& rect, const WidgetKey& key, std::string_view text) {
    const memory::Response response =
        memory::interact(ui, widget_id(ui, "readable", key), rect, memory::Sense::hover);
    // describe can give no node; the sentence is then not recorded.
    if (memory::AccessNode* node = memory::ui_access::describe(ui, response.id, memory::AccessRole::label, rect))
        node->name = std::string(text);
}

std::optional<std::uint64_t> screen_reader_row(memory::WidgetUi& ui, std::uint64_t first, std::uint64_t end) {
    if (end <= first) return std::nullopt;
    const std::vector<memory::UiId> asked = memory::ui_input::click_or_reveal_targets(ui);
    if (asked.empty()) return std::nullopt;
    // Rows are tried from the lowest up, whatever order the requests came in: with 5, 3 and 12
    // asked and the range 0 to 10, the answer is 3.
    for (std::uint64_t row = first; row < end; ++row) {
        if (std::find(asked.begin(), asked.end(), download_row_id(row)) != asked.end()) return row;
    }
    return std::nullopt;
}

}  // namespace harvel::ui::text_widgets::winui
