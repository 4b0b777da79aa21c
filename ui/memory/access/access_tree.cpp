/*
 * Names the roles, finds nodes by id and writes a tree out as text. The dump follows the order in
 * which the nodes were added and prints only states that differ from the defaults, so its wording
 * and order are what a comparing test depends on.
 */
#include "ui/memory/access/access_tree.h"

#include <cstdio>

namespace harvel::ui::memory {

const char* role_name(AccessRole role) {
    switch (role) {
        case AccessRole::unknown: return "unknown";
        case AccessRole::label: return "label";
        case AccessRole::push_button: return "push button";
        case AccessRole::check_box: return "check box";
        case AccessRole::radio_button: return "radio button";
        case AccessRole::edit: return "edit";
        case AccessRole::combo_box: return "combo box";
        case AccessRole::link: return "link";
        case AccessRole::menu_bar: return "menu bar";
        case AccessRole::menu: return "menu";
        case AccessRole::menu_item: return "menu item";
        case AccessRole::list: return "list";
        case AccessRole::list_option: return "list option";
        case AccessRole::tab: return "tab";
        case AccessRole::tree_item: return "tree item";
        case AccessRole::group: return "group";
        case AccessRole::check_menu_item: return "check menu item";
        case AccessRole::radio_menu_item: return "radio menu item";
        case AccessRole::tree_view: return "tree";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

// A linear search; the pointer is good until the nodes vector grows or is replaced.
AccessNode* AccessTree::find(UiId id) {
    for (AccessNode& node : nodes) {
        if (node.id == id) return &node;
    }
    return nullptr;
}

// An enabled push button named OK with no other state gives: push button "OK" [10,20,110,44].
std::string AccessTree::dump() const {
    std::string out;
    // Holds just the formatted numbers, which fit with room to spare; names and values of any
    // length are appended straight to the string.
    char line[160];
    for (const AccessNode& node : nodes) {
        out += role_name(node.role);
        out += " \"" + node.name + "\"";
        if (node.focused) out += " focused";
        if (!node.enabled) out += " disabled";
        if (node.selected == Selected::on) out += " selected";
        if (node.selected == Selected::off) out += " not-selected";
        // Three cases: unset prints nothing, true prints expanded, false prints collapsed.
        if (node.expanded) out += *node.expanded ? " expanded" : " collapsed";
        if (node.value) out += " value=\"" + *node.value + "\"";
        if (node.parent != 0) {
            std::snprintf(line, sizeof line, " in %016llx", static_cast<unsigned long long>(node.parent));
            out += line;
        }
        // The place is printed only when both halves are known.
        if (node.position && node.set_size) {
            std::snprintf(line, sizeof line, " %zu-of-%zu", *node.position, *node.set_size);
            out += line;
        }
        std::snprintf(line, sizeof line, " [%d,%d,%d,%d]\n", node.left, node.top, node.right, node.bottom);
        out += line;
    }
    // Id 0 stands for no active descendant, and the line is then left out.
    if (active_descendant != 0) {
        std::snprintf(line, sizeof line, "active %016llx\n", static_cast<unsigned long long>(active_descendant));
        out += line;
    }
    return out;
}

}  // namespace harvel::ui::memory
