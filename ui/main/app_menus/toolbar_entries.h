#pragma once
// The toolbar's buttons as commands: what a button's click sends, and the
// menu of its overflow button, which holds the buttons the row had no room
// for, each as it works on the row (a split button as a submenu of its
// drop-down's entries).

#include <cstdint>
#include <span>

#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"
#include "ui/main/toolbar/toolbar_layout.h"

namespace harvel::ui::app_menus {

// The command a button's main part sends (a queue button's for the first queue).
app::Command toolbar_command(std::uint8_t number);

// `left_out`: the buttons behind the overflow button, in the row's order.
MenuEntries toolbar_overflow_menu(const MenuFacts& facts, std::span<const chrome::ToolbarButton> left_out);

}  // namespace harvel::ui::app_menus
