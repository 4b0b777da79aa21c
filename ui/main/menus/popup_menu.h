#pragma once
// The one popup of every owner: the main window's menus, context menus,
// a text field's edit menu and history, combo box and menu button lists.
// The owner calls `popup_menu` each frame while its own open flag is set
// and clears the flag on any outcome but `open`; it draws nothing itself.
// Each frame the popup takes the keys (the owner keeps the keyboard: level
// windows never take the focus), shows the levels in windows of their own,
// keeps the screen reader's copy while the keyboard drives it, and applies
// the dismissal rules: a press elsewhere, Escape or another program coming
// to the front close it at once, a focus lost to nothing after 0.4 s, and
// never in the frame it opened in.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/main/chrome/menu_item.h"
#include "ui/main/menus/menu_keys.h"
#include "ui/main/menus/menu_rows.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

template <typename Command>
struct MenuOutcome {
    MenuEnd kind = MenuEnd::open;
    std::optional<Command> value;  // chosen only
    int direction = 0;             // neighbour only: −1 Left, +1 Right

    static MenuOutcome open() { return {}; }
    static MenuOutcome chosen(Command value) { return {MenuEnd::chosen, std::move(value), 0}; }
    static MenuOutcome dismissed() { return {MenuEnd::dismissed, std::nullopt, 0}; }
    static MenuOutcome neighbour(int direction) { return {MenuEnd::neighbour, std::nullopt, direction}; }
    bool operator==(const MenuOutcome&) const = default;
};

// A frame's answer by row path (top row, then the submenu's row).
struct PopupAnswer {
    MenuEnd end = MenuEnd::open;
    int direction = 0;
    std::vector<std::size_t> chosen;
};

// One frame of the popup named `name` whose top-left is (x, y) in the
// calling window's points.
PopupAnswer popup_frame(memory::WidgetUi& ui, std::string_view name, float x, float y, const MenuLevel& top);

template <typename Command>
MenuOutcome<Command> popup_menu(memory::WidgetUi& ui, std::string_view name, float x, float y,
                                const std::vector<MenuItem<Command>>& items,
                                const ShortcutOf<Command>& shortcut_of = {}) {
    const PopupAnswer answer = popup_frame(ui, name, x, y, level_rows(items, shortcut_of));
    switch (answer.end) {
        case MenuEnd::open: return MenuOutcome<Command>::open();
        case MenuEnd::dismissed: return MenuOutcome<Command>::dismissed();
        case MenuEnd::neighbour: return MenuOutcome<Command>::neighbour(answer.direction);
        case MenuEnd::chosen: break;
    }
    const MenuItem<Command>* item = nullptr;
    const std::vector<MenuItem<Command>>* level = &items;
    for (std::size_t index : answer.chosen) {
        if (index >= level->size()) return MenuOutcome<Command>::dismissed();
        item = &(*level)[index];
        level = &item->items;
    }
    if (!item) return MenuOutcome<Command>::dismissed();
    return MenuOutcome<Command>::chosen(item->command);
}

// The popup opens in keyboard mode with its first selectable row lit.
void open_popup_by_keyboard(memory::WidgetUi& ui, std::string_view name);
// ... with top-level row `entry` lit and its submenu open, its first row lit.
void open_popup_at_entry(memory::WidgetUi& ui, std::string_view name, std::size_t entry);

// The opener's side of a dismissal: true when this click of the opener is
// the press that closed its menu and must not open it again. The stored
// press is dropped then, or once no button is down or released.
bool opener_click_dropped(memory::WidgetUi& ui, const widgets::Rect& opener, bool clicked);

}  // namespace harvel::ui::chrome
