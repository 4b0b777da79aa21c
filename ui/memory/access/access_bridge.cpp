/*
 * Carries each pass's widget states out to a screen reader and the reader's requests back to the
 * widgets. The setters look a node up by id in the tree being built and answer false when no tree
 * is being built or the id has no node, so describe has to run before them. Requests are read by
 * scanning the window's list, which leaves them in place for other callers. The switch and the
 * sink are plain process-wide globals without a lock.
 */
#include "ui/memory/access/access_bridge.h"

#include <algorithm>
#include <cmath>

#include "engine/naming/unicode_text.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory::ui_access {
namespace {

// The functions below test the window's building_tree instead of this switch, so whoever starts a
// pass has to carry the one over to the other.
bool active = false;
TreeSink sink = nullptr;

// Rounds to the nearest pixel, halves away from zero: 10.5 points at 1.5 pixels per point are
// 15.75, so 16.
std::int32_t pixel(float points, float pixels_per_point) {
    return static_cast<std::int32_t>(std::lround(points * pixels_per_point));
}

// The node of the id in this pass's tree; none while the bridge is off.
AccessNode* node_of(WidgetUi& ui, UiId id) { return ui.memory().building_tree ? ui.memory().tree.find(id) : nullptr; }

// Keeps the first-added order and drops repeats, so a reader is not offered the same action twice.
void add_action(AccessNode& node, AccessAction action) {
    if (std::find(node.actions.begin(), node.actions.end(), action) == node.actions.end()) {
        node.actions.push_back(action);
    }
}

}  // namespace

bool bridge_active() { return active; }
void set_bridge_active(bool on) { active = on; }

void set_tree_sink(TreeSink to) { sink = to; }

// Without a sink the tree is dropped here.
void tree_finished(std::uint64_t window_key, const AccessTree& tree) {
    if (sink) sink(window_key, tree);
}

void name_window(WidgetUi& ui, std::string_view title) {
    if (ui.memory().building_tree) ui.memory().tree.title = std::string(title);
}

// A second call for the same id resets the node to its defaults, so name, states and actions set
// earlier in the pass are lost and have to be set again. The pointer leads into the nodes vector:
// the next describe may grow it, so don't keep the pointer beyond that.
AccessNode* describe(WidgetUi& ui, UiId id, AccessRole role, const widgets::Rect& rect) {
    WindowMemory& memory = ui.memory();
    if (!memory.building_tree) return nullptr;
    AccessNode* node = memory.tree.find(id);
    if (!node) node = &memory.tree.nodes.emplace_back();
    const float p = ui.window().pixels_per_point;
    *node = AccessNode{};
    node->id = id;
    node->role = role;
    node->left = pixel(rect.x0, p);
    node->top = pixel(rect.y0, p);
    node->right = pixel(rect.x1, p);
    node->bottom = pixel(rect.y1, p);
    return node;
}

bool name_and_automation_id(WidgetUi& ui, UiId id, std::string_view caption, std::string_view automation_id) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->name = std::string(caption);
    node->automation_id = std::string(automation_id);
    return true;
}

// Leaves the automation id as it was, unlike name_and_automation_id.
bool edit_name(WidgetUi& ui, UiId id, std::string_view caption) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->name = std::string(caption);
    return true;
}

bool field_letter(WidgetUi& ui, UiId id, std::string_view key, std::string_view label) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->access_key = std::string(key);
    // Strips colons and spaces in any mix from the end: "Folder : " becomes "Folder", and a label
    // of nothing else gives an empty name.
    std::string_view name = label;
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.remove_suffix(1);
    node->name = std::string(name);
    return true;
}

bool combo_state(WidgetUi& ui, UiId id, bool open) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->expanded = open;
    // Emptied first so that only the direction still possible is offered: an open combo lists
    // collapse and set_value, a closed one expand and set_value.
    node->actions.clear();
    add_action(*node, open ? AccessAction::collapse : AccessAction::expand);
    add_action(*node, AccessAction::set_value);
    return true;
}

bool menu_item_state(WidgetUi& ui, UiId id, bool expanded) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->has_popup_menu = true;
    node->expanded = expanded;
    return true;
}

// An unselected row gets Selected::off and not none, which tells it apart from a node that has no
// selection state at all.
bool row_state(WidgetUi& ui, UiId id, bool selected, std::size_t position, std::size_t count) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->selected = selected ? Selected::on : Selected::off;
    node->position = position;
    node->set_size = count;
    return true;
}

bool set_size(WidgetUi& ui, UiId id, std::size_t count) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->set_size = count;
    return true;
}

// Takes the scale as a parameter where describe reads the window's, and overwrites role and bounds
// of a node that must already exist; fields it does not set, such as the actions, stay.
bool download_row(WidgetUi& ui, UiId id, std::string_view text, bool selected, std::size_t position,
                  std::size_t count, const widgets::Rect& rect, float pixels_per_point) {
    AccessNode* node = node_of(ui, id);
    if (!node) return false;
    node->role = AccessRole::list_option;
    node->name = std::string(text);
    node->selected = selected ? Selected::on : Selected::off;
    node->position = position;
    node->set_size = count;
    node->left = pixel(rect.x0, pixels_per_point);
    node->top = pixel(rect.y0, pixels_per_point);
    node->right = pixel(rect.x1, pixels_per_point);
    node->bottom = pixel(rect.y1, pixels_per_point);
    return true;
}

// Only the owner's node is checked; the child's id is stored even if the tree has no node for it.
// The tree holds one active descendant, so the last call in a pass wins.
bool active_descendant(WidgetUi& ui, UiId id, UiId child) {
    if (!node_of(ui, id)) return false;
    ui.memory().tree.active_descendant = child;
    ui.memory().tree.active_owner = id;
    return true;
}

// Goes into queued_requests, not the requests list the queries below scan, so a request arriving
// in mid-pass does not change that pass's answers.
void queue_request(std::uint64_t window_key, AccessRequest request) {
    window_memory(window_key).queued_requests.push_back(std::move(request));
}

const AccessTree& last_tree(std::uint64_t window_key) { return window_memory(window_key).last_tree; }

}  // namespace harvel::ui::memory::ui_access

namespace harvel::ui::memory::ui_input {
namespace {

// Does not consume the request: asking twice in one pass gives the same answer.
bool asked(WidgetUi& ui, UiId id, AccessAction action) {
    const auto& requests = ui.memory().requests;
    return std::any_of(requests.begin(), requests.end(),
                       [&](const AccessRequest& r) { return r.id == id && r.action == action; });
}

}  // namespace

// Both flags can be true when the list holds both requests; their order is not kept.
ExpandCollapse expand_collapse_requested(WidgetUi& ui, UiId id) {
    return {.expand = asked(ui, id, AccessAction::expand), .collapse = asked(ui, id, AccessAction::collapse)};
}

TreeNodeRequests tree_node_requests(WidgetUi& ui, UiId id) {
    return {.expand = asked(ui, id, AccessAction::expand),
            .collapse = asked(ui, id, AccessAction::collapse),
            .context_menu = asked(ui, id, AccessAction::context_menu)};
}

ComboRequests combo_requests(WidgetUi& ui, UiId id) {
    ComboRequests answer{.text = std::nullopt, .expand = asked(ui, id, AccessAction::expand),
                         .collapse = asked(ui, id, AccessAction::collapse)};
    // The first set_value request that carries a text wins and later ones are ignored. An empty
    // text still counts; a request without one is passed over.
    for (const AccessRequest& request : ui.memory().requests) {
        if (request.id == id && request.action == AccessAction::set_value && request.text) {
            answer.text = request.text;
            break;
        }
    }
    return answer;
}

// Keeps the order of the requests and any repeated id.
std::vector<UiId> click_or_reveal_targets(WidgetUi& ui) {
    std::vector<UiId> ids;
    for (const AccessRequest& request : ui.memory().requests) {
        if (request.action == AccessAction::click || request.action == AccessAction::scroll_into_view) {
            ids.push_back(request.id);
        }
    }
    return ids;
}

}  // namespace harvel::ui::memory::ui_input
