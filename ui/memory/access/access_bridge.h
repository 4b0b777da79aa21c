#pragma once
// The screen reader's side of a pass: whether a reader is connected (the
// switch ui/access turns on while its AT-SPI bridge runs; the harness's
// tests switch it themselves), the properties widgets set on their nodes (each answers whether
// the node exists, so an inactive bridge answers false), the requests a
// reader made, read in the pass after they came, and the tree of a
// window's last pass for tests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/memory/access/access_tree.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::ui_access {

bool bridge_active();
void set_bridge_active(bool active);

// Where every finished pass's tree goes while the bridge is active: set by
// the bridge once, so any window kind (main window, dialog, popup menu) is
// exported without asking for it.
using TreeSink = void (*)(std::uint64_t window_key, const AccessTree& tree);
void set_tree_sink(TreeSink sink);
void tree_finished(std::uint64_t window_key, const AccessTree& tree);
// The window's title in this pass's tree.
void name_window(WidgetUi& ui, std::string_view title);

// Adds (or replaces) the node of the id in this pass's tree; none while the
// bridge is inactive.
AccessNode* describe(WidgetUi& ui, UiId id, AccessRole role, const widgets::Rect& rect);

bool name_and_automation_id(WidgetUi& ui, UiId id, std::string_view caption, std::string_view automation_id);
bool edit_name(WidgetUi& ui, UiId id, std::string_view caption);
// The access key a field's label marks, and the label (without its marks
// and its trailing ':') as the field's name.
bool field_letter(WidgetUi& ui, UiId id, std::string_view key, std::string_view label);
bool combo_state(WidgetUi& ui, UiId id, bool open);
bool menu_item_state(WidgetUi& ui, UiId id, bool expanded);
bool row_state(WidgetUi& ui, UiId id, bool selected, std::size_t position, std::size_t count);
bool set_size(WidgetUi& ui, UiId id, std::size_t count);
bool download_row(WidgetUi& ui, UiId id, std::string_view text, bool selected, std::size_t position,
                  std::size_t count, const widgets::Rect& rect, float pixels_per_point);
bool active_descendant(WidgetUi& ui, UiId id, UiId child);

// A reader's request, seen by the window's next pass.
void queue_request(std::uint64_t window_key, AccessRequest request);
// The tree of the window's last finished pass.
const AccessTree& last_tree(std::uint64_t window_key);

}  // namespace harvel::ui::memory::ui_access

namespace harvel::ui::memory::ui_input {

struct ExpandCollapse {
    bool expand = false;
    bool collapse = false;
};
ExpandCollapse expand_collapse_requested(WidgetUi& ui, UiId id);
struct TreeNodeRequests {
    bool expand = false;
    bool collapse = false;
    bool context_menu = false;
};
TreeNodeRequests tree_node_requests(WidgetUi& ui, UiId id);
struct ComboRequests {
    std::optional<std::string> text;
    bool expand = false;
    bool collapse = false;
};
ComboRequests combo_requests(WidgetUi& ui, UiId id);
std::vector<UiId> click_or_reveal_targets(WidgetUi& ui);

}  // namespace harvel::ui::memory::ui_input
