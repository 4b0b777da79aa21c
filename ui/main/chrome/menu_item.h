#pragma once
// The menu model every drawn menu of the program takes: a menu is an
// ordered list of items (a command row, a radio row, a submenu with its
// own items, a separator), generic over the command its owner hands back
// when a row is chosen. Labels are English captions with access-key marks,
// owned and built each frame; they are translated ("menu") when drawn.
// Shortcut texts are the owner's, never part of an item.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace harvel::ui::chrome {

enum class MenuItemKind : unsigned char { action, radio, submenu, separator };

// A menu whose one row only reports that it was chosen carries no value.
using NoCommand = std::monostate;

template <typename Command>
struct MenuItem {
    MenuItemKind kind = MenuItemKind::separator;
    std::string label;
    bool enabled = true;
    bool checked = false;          // action and radio rows only
    Command command{};             // action and radio rows only
    std::vector<MenuItem> items;   // submenus only

    static MenuItem action(std::string label, Command command, bool enabled = true, bool checked = false) {
        return MenuItem{MenuItemKind::action, std::move(label), enabled, checked, std::move(command), {}};
    }
    static MenuItem radio(std::string label, Command command, bool enabled = true, bool checked = false) {
        return MenuItem{MenuItemKind::radio, std::move(label), enabled, checked, std::move(command), {}};
    }
    static MenuItem submenu(std::string label, std::vector<MenuItem> items, bool enabled = true) {
        return MenuItem{MenuItemKind::submenu, std::move(label), enabled, false, Command{}, std::move(items)};
    }
    static MenuItem separator() { return MenuItem{}; }

    // A row the user can choose or open: enabled and not a separator.
    bool choosable() const { return kind != MenuItemKind::separator && enabled; }
};

}  // namespace harvel::ui::chrome
