#pragma once
// What the main window's keys and its empty list decide, undrawn: the menu
// the Alt tap, F10 or Alt+letter opens; the one command the frame's
// shortcuts give (the first of the table wins, Delete only when nothing
// else was pressed and no widget has the focus); the message that stands
// in for a list showing no row.

#include <optional>
#include <string_view>

#include "app/core/command.h"
#include "ui/main/chrome/menubar.h"
#include "ui/memory/input/alt_tap.h"
#include "ui/memory/input/key_queries.h"

namespace harvel::ui::mainframe {

// The title whose access key was typed with Alt, else the one whose Latin
// stand-in (`latin_keys`) is the pressed key's letter, else Tasks on a tap
// or F10; none for a letter no title has.
std::optional<std::size_t> menu_from_keys(const memory::ui_input::MenuBarKeys& keys,
                                          const chrome::MenubarTexts& access_keys,
                                          const chrome::MenubarTexts& latin_keys = {});

struct ShortcutKeys {
    memory::ui_input::MainShortcuts main;
    bool move_rename = false;  // Ctrl+M or F2
    memory::ui_input::DeleteKeys remove;
};
std::optional<app::CommandKind> shortcut_command(const ShortcutKeys& keys, bool widget_focused);

// The main window's three keyboard stops, Tab going forward through them
// and Shift+Tab back, around: the categories (while shown), the list's
// header, the list's rows.
enum class PaneFocus : std::uint8_t { tree, header, rows };
PaneFocus next_pane(PaneFocus now, bool backwards, bool tree_shown);

struct EmptyState {
    std::string_view heading;
    std::string_view sentence;
    std::string_view link;
    app::CommandKind command = app::CommandKind::None;
};
// `filtered`: a column filter is set; `view_rows`: the view holds rows;
// `list_rows`: the list holds any row at all.
EmptyState empty_state(bool filtered, bool view_rows, bool list_rows);

}  // namespace harvel::ui::mainframe
