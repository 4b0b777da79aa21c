#pragma once
// The one place a text field's menu is shown: through the program's popup
// menu, at the anchor (its top-left corner, top-right in a right-to-left
// interface), under the popup name that carries the field's whole id.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/main/chrome/menu_item.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit {

using MenuRow = chrome::MenuItem<std::uint64_t>;

struct PopupOutcome {
    enum class Kind { open, chosen, closed } kind = Kind::open;
    std::uint64_t chosen = 0;
};

PopupOutcome show_field_popup(memory::WidgetUi& ui, std::string_view name, memory::Point anchor,
                              std::span<const MenuRow> rows);

}  // namespace harvel::ui::edit
