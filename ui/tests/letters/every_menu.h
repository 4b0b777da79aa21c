#pragma once
// Every menu the main window opens, by name, built from one set of facts:
// the menu bar's menus, each kind of context menu and their variants (a
// row's, a torrent row's, the list background's, each tree node's). The
// access-letter check walks this list; a new menu joins it here.

#include <string>
#include <vector>

#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"

namespace harvel::ui::app_menus {

struct NamedMenu {
    std::string name;
    MenuEntries entries;
};

// `row` and `torrent_row`: ids of a plain row and a torrent row among the
// facts' items, for the row menus.
std::vector<NamedMenu> every_menu(const MenuFacts& facts, std::uint64_t row, std::uint64_t torrent_row);

}  // namespace harvel::ui::app_menus
