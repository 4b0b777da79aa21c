#pragma once
// The main window's context menus: the download list's row menu and its
// background menu with "Arrange files", the column header's menu, the
// toolbar's torrent and queue drop-downs, the drop target's menu and the
// category tree's queue and category menus.

#include <cstdint>
#include <optional>

#include "model/records/layout.h"
#include "model/records/view.h"
#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"

namespace harvel::ui::app_menus {

// The rows menu for row `id` (the selection when that row is selected);
// `from_row` off: built with no target row, every entry that needs one
// is disabled.
MenuEntries download_menu(const MenuFacts& facts, bool from_row, std::uint64_t id);
// A right click on the list's empty space.
MenuEntries background_menu(const MenuFacts& facts);
// The "Arrange files" submenu, the current sort checked.
MenuEntry arrange_menu(const std::optional<model::ColumnSort>& sort);
MenuEntries column_menu(const MenuFacts& facts);
MenuEntries torrent_button_menu();
// The drop-down of "Start Queue" (`start`) or "Stop Queue".
MenuEntries queue_button_menu(const MenuFacts& facts, bool start);
MenuEntries drop_target_menu();
// A tree node's menu: a queue's, the "Queues" node's (no view) or a
// category node's.
MenuEntries tree_node_menu(const MenuFacts& facts, const std::optional<model::View>& node);

}  // namespace harvel::ui::app_menus
