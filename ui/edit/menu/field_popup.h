#pragma once
// The one place a text field's menu is shown. The program's popup menu of
// the main window's chrome will serve every popup; until a field can open
// that one, this small menu stands in: a flyout at the anchor (its top-left
// corner, top-right in a right-to-left interface) kept inside the window,
// rows translated and their access keys shown, a click on an enabled row
// chooses it, Escape or a press outside closes it. It asks for nothing to
// be stored but its name's hover row.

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

// Where the rows lie (window points), for the menu's painting and tests.
inline constexpr float popup_row_height = 22;
inline constexpr float popup_separator_height = 9;
memory::Rect popup_rect(memory::WidgetUi& ui, memory::Point anchor, std::span<const MenuRow> rows);
memory::Rect popup_row_rect(const memory::Rect& popup, std::span<const MenuRow> rows, std::size_t index);

}  // namespace harvel::ui::edit
