#pragma once
// The menu bar's five menus as the App's state makes them, built each
// frame while one is open: "&Tasks", "&File", "&Downloads", "&View", "&Help".

#include <cstddef>

#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"

namespace harvel::ui::app_menus {

MenuEntries tasks_menu(const MenuFacts& facts);
MenuEntries file_menu(const MenuFacts& facts);
MenuEntries downloads_menu(const MenuFacts& facts);
MenuEntries view_menu(const MenuFacts& facts);
MenuEntries help_menu();

// Menu 0-4 by its place on the bar; any other index: no entries.
MenuEntries menu_entries(const MenuFacts& facts, std::size_t index);

}  // namespace harvel::ui::app_menus
