#pragma once
// The main window's menu entry: the chrome's menu model carrying the
// App's `Command`, the makers the menu builders share, and the rules for
// labels made at run time (kept for the life of the process, an "&" in a
// name doubled so it shows as written).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command.h"
#include "ui/main/chrome/menu_item.h"

namespace harvel::ui::app_menus {

using MenuEntry = chrome::MenuItem<app::Command>;
using MenuEntries = std::vector<MenuEntry>;

app::Command command(app::CommandKind kind);
app::Command queue_command(app::CommandKind kind, std::uint64_t queue);
app::Command number_command(app::CommandKind kind, std::uint64_t number);
app::Command flag_command(app::CommandKind kind, bool flag);
app::Command text_command(app::CommandKind kind, std::string text);

MenuEntry item(std::string label, app::Command command, bool enabled = true, bool checked = false);
MenuEntry item(std::string label, app::CommandKind kind, bool enabled = true, bool checked = false);
// An entry that shows something and sends nothing.
MenuEntry note(std::string label);
MenuEntry choice(std::string label, app::Command command, bool chosen, bool enabled = true);
MenuEntry submenu(std::string label, MenuEntries entries, bool enabled = true);
MenuEntry separator();

// The place of the submenu labelled exactly `label` among `entries`; none
// when there is no such submenu.
std::optional<std::size_t> submenu_index(const MenuEntries& entries, std::string_view label);

// A label built at run time, stored once for the run.
std::string lasting_label(std::string_view text);
// A queue's name translated (the built-in queues' names have texts) with
// every "&" doubled.
std::string queue_name_label(std::string_view name);

}  // namespace harvel::ui::app_menus
