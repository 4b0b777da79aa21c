#pragma once
// One frame of one menu level, in the window that shows it (its own level
// window, or the owner's window when none could be made): the rows with
// the highlight, check marks, radio dots, shortcuts and chevrons; the
// submenu opened on hover and kept open while the pointer crosses the safe
// triangle; the row chosen on the button's release; and the keys pressed
// in the level's window handed to the popup. It never closes the menu:
// the popup acts on what it answers.

#include <cstddef>
#include <optional>
#include <string_view>

#include "ui/main/menus/menu_layout.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

// The host is to show this row's submenu, its first row level with it.
struct MenuLevelRequest {
    std::size_t row = 0;
    float row_top = 0;  // from the level's top
};

struct PanelInput {
    std::string_view name;         // the popup's name
    memory::UiId popup = 0;        // its state id
    int depth = 0;                 // 0 the menu, 1 its submenu
    MenuSize size;
    float screen_x = 0;            // the level's top-left on the screen, points
    float screen_y = 0;
    const MenuLevel* rows = nullptr;
};

struct PanelOutput {
    std::optional<std::size_t> chosen;
    std::optional<MenuLevelRequest> request;
};

// `x0`, `y0`: the level's top-left in the window it is drawn in.
PanelOutput menu_panel(memory::WidgetUi& ui, const PanelInput& in, float x0, float y0);

}  // namespace harvel::ui::chrome
