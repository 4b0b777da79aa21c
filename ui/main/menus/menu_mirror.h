#pragma once
// The invisible copy of an open menu level in the owner window's
// screen-reader tree, while the keyboard drives the menu: a menu node over
// the level and one node per row (separators have none) at the drawn rows'
// places, with the row's role, caption, enabled and toggle states, and a
// submenu row's popup mark and expanded state. Nothing is painted and the
// copy takes no clicks.

#include <cstddef>
#include <optional>
#include <string_view>

#include "ui/main/menus/menu_rows.h"
#include "ui/memory/state/ui_id.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

struct MirrorNodes {
    std::optional<memory::UiId> lit;       // the node of the lit row
    std::optional<memory::UiId> open_sub;  // the node of the row whose submenu is open
};

memory::UiId menu_mirror_node_id(std::string_view name, bool is_sub);
memory::UiId menu_mirror_item_id(std::string_view name, bool is_sub, std::size_t index);

// `rect` in the owner window's points; `parent` the node the menu hangs
// under (the top-level row that opened a submenu).
MirrorNodes menu_mirror(memory::WidgetUi& ui, std::string_view name, std::optional<memory::UiId> parent, bool is_sub,
                        const widgets::Rect& rect, const MenuLevel& rows, std::optional<std::size_t> lit,
                        std::optional<std::size_t> open_sub);

}  // namespace harvel::ui::chrome
