#include "ui/edit/menu/copy_menu.h"

#include "ui/edit/menu/clipboard_use.h"
#include "ui/edit/menu/edit_menu.h"
#include "ui/edit/menu/field_popup.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::edit {

std::string copy_menu_name(memory::UiId text_id) { return "copy-" + edit_menu_name(text_id).substr(5); }

void copy_menu(memory::WidgetUi& ui, const memory::Response& interaction, std::string_view text) {
    const memory::UiId menu = memory::child_id(interaction.id, "copy-menu");
    if (interaction.focused && memory::ui_input::copy_requested(ui.input())) copy_to_clipboard(text);
    if (const auto at = memory::ui_input::secondary_click_inside(ui, interaction.rect)) {
        ui.store().put(menu, memory::PairValue{at->x, at->y});
    } else if (interaction.focused && memory::ui_input::context_menu_keys_in(ui.input())) {
        ui.store().put(menu, memory::PairValue{interaction.rect.x0, interaction.rect.y1});
    }
    const auto at = ui.store().get<memory::PairValue>(menu);
    if (!at) return;
    const MenuRow rows[] = {MenuRow::action("&Copy", 0, !text.empty())};
    const PopupOutcome outcome = show_field_popup(ui, copy_menu_name(interaction.id), memory::Point{at->x, at->y}, rows);
    if (outcome.kind == PopupOutcome::Kind::open) return;
    ui.store().remove<memory::PairValue>(menu);
    if (outcome.kind == PopupOutcome::Kind::chosen) copy_to_clipboard(text);
}

}  // namespace harvel::ui::edit
