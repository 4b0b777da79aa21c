#pragma once
// A window's screen-reader tree, built in each pass while the bridge is
// active: one node per described widget with its role, its name without
// access-key marks and the key they mark, its states, value, place in its set, bounds in physical
// pixels and the actions it offers, and the window's active descendant.
// Requests a reader makes (click, scroll into view, expand, collapse, set
// value) wait for the next pass. ui/access exports the tree over AT-SPI
// while a screen reader is on; a password field exports only its name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {

enum class AccessRole : std::uint8_t {
    unknown, label, push_button, check_box, radio_button, edit, combo_box, link, menu_bar, menu, menu_item, list,
    list_option, tab, tree_item, group, check_menu_item, radio_menu_item, tree_view
};
const char* role_name(AccessRole role);

enum class AccessAction : std::uint8_t { click, scroll_into_view, expand, collapse, set_value, context_menu };

enum class Selected : std::uint8_t { none, on, off };

struct AccessNode {
    UiId id = 0;
    UiId parent = 0;  // none: a child of the window
    AccessRole role = AccessRole::unknown;
    std::string name;
    std::string automation_id;
    std::string access_key;  // the caption's marked character, lower case; empty without one
    bool enabled = true;
    bool focused = false;
    Selected selected = Selected::none;
    std::optional<bool> expanded;
    bool has_popup_menu = false;
    std::optional<std::string> value;
    bool password = false;                // its text is never read out, only its name
    std::optional<std::size_t> position;  // in its set, from 1
    std::optional<std::size_t> set_size;
    std::optional<std::size_t> level;     // a tree item's depth, from 1
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // physical pixels
    std::vector<AccessAction> actions;
};

struct AccessTree {
    std::string title;  // the window's, as a reader names its frame
    std::vector<AccessNode> nodes;
    UiId active_descendant = 0;
    UiId active_owner = 0;  // the node it is set on; 0 is the window's root

    AccessNode* find(UiId id);
    // One line per node, in order, then the active descendant: what tests read.
    std::string dump() const;
};

struct AccessRequest {
    UiId id = 0;
    AccessAction action = AccessAction::click;
    std::optional<std::string> text;  // a set-value request's
};

}  // namespace harvel::ui::memory
