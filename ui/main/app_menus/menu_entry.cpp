/*
 * Supplies the small makers that the menu builders use for commands and entries. A command maker
 * starts from the default command of its kind and fills in one extra field; the entry makers then
 * wrap a label and a command in the chrome's menu model. Labels with names from outside the code
 * pass through the label helpers before they reach an entry.
 */
#include "ui/main/app_menus/menu_entry.h"

#include <utility>

#include "i18n/tr.h"
#include "ui/main/chrome/shared_text.h"
#include "ui/main/menus/list_entries.h"

namespace harvel::ui::app_menus {

using app::Command;
using app::CommandKind;

Command command(CommandKind kind) { return app::command_of(kind); }

Command queue_command(CommandKind kind, std::uint64_t queue) {
    Command made = app::command_of(kind);
    made.queue = queue;
    return made;
}

Command number_command(CommandKind kind, std::uint64_t number) {
    Command made = app::command_of(kind);
    made.number = number;
    return made;
}

Command flag_command(CommandKind kind, bool flag) {
    Command made = app::command_of(kind);
    made.flag = flag;
    return made;
}

Command text_command(CommandKind kind, std::string text) {
    Command made = app::command_of(kind);
    made.text = std::move(text);
    return made;
}

MenuEntry item(std::string label, Command command, bool enabled, bool checked) {
    return MenuEntry::action(std::move(label), std::move(command), enabled, checked);
}

MenuEntry item(std::string label, CommandKind kind, bool enabled, bool checked) {
    return item(std::move(label), app::command_of(kind), enabled, checked);
}

MenuEntry note(std::string label) { return item(std::move(label), CommandKind::None, false); }

// `chosen` comes before `enabled` here, while MenuEntry::radio takes them the other way round.
// Both are bools, so the compiler wouldn't notice a swap.
MenuEntry choice(std::string label, Command command, bool chosen, bool enabled) {
    return MenuEntry::radio(std::move(label), std::move(command), enabled, chosen);
}

MenuEntry submenu(std::string label, MenuEntries entries, bool enabled) {
    return MenuEntry::submenu(std::move(label), std::move(entries), enabled);
}

MenuEntry separator() { return MenuEntry::separator(); }

// The label is compared with its access key mark, so "T&heme" is found and "Theme" is not. If two
// submenus share a label, the first one wins.
std::optional<std::size_t> submenu_index(const MenuEntries& entries, std::string_view label) {
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].kind == chrome::MenuItemKind::submenu && entries[index].label == label) return index;
    }
    return std::nullopt;
}

std::string lasting_label(std::string_view text) { return std::string(chrome::shared_text(text)); }

// Translation comes first because it looks the name up as stored: "A&B" doubled beforehand would
// be searched for as "A&&B".
std::string queue_name_label(std::string_view name) { return chrome::escape_access_keys(i18n::tr(name)); }

}  // namespace harvel::ui::app_menus
