#include "ui/edit/menu/field_popup.h"

#include <vector>

#include "ui/main/menus/popup_menu.h"

namespace harvel::ui::edit {

// The program's one popup: a field's menu opens, is driven by keys and
// dismissed as every other menu is. Moving to a neighbouring menu is
// closing, since a field has none.
PopupOutcome show_field_popup(memory::WidgetUi& ui, std::string_view name, memory::Point anchor,
                              std::span<const MenuRow> rows) {
    const auto outcome =
        chrome::popup_menu(ui, name, anchor.x, anchor.y, std::vector<MenuRow>(rows.begin(), rows.end()));
    switch (outcome.kind) {
        case chrome::MenuEnd::open: return PopupOutcome{};
        case chrome::MenuEnd::chosen: return PopupOutcome{PopupOutcome::Kind::chosen, *outcome.value};
        case chrome::MenuEnd::dismissed:
        case chrome::MenuEnd::neighbour: break;
    }
    return PopupOutcome{PopupOutcome::Kind::closed, 0};
}

}  // namespace harvel::ui::edit
