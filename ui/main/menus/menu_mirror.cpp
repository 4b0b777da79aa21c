#include "ui/main/menus/menu_mirror.h"

#include "ui/main/menus/menu_layout.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::chrome {

namespace {

using memory::AccessRole;
using memory::Selected;

struct RoleAndToggle {
    AccessRole role;
    Selected toggle;
};

RoleAndToggle role_of(const LevelRow& row) {
    if (row.kind == MenuItemKind::radio) return {AccessRole::radio_menu_item, row.checked ? Selected::on : Selected::off};
    if (row.kind == MenuItemKind::action && row.checked) return {AccessRole::check_menu_item, Selected::on};
    return {AccessRole::menu_item, Selected::none};
}

}  // namespace

memory::UiId menu_mirror_node_id(std::string_view name, bool is_sub) {
    return memory::with_part(memory::pair_id("menu-mirror-node", name), is_sub ? 1U : 0U);
}

memory::UiId menu_mirror_item_id(std::string_view name, bool is_sub, std::size_t index) {
    return memory::with_part(memory::with_part(memory::pair_id("menu-mirror-item", name), is_sub ? 1U : 0U), index);
}

MirrorNodes menu_mirror(memory::WidgetUi& ui, std::string_view name, std::optional<memory::UiId> parent, bool is_sub,
                        const widgets::Rect& rect, const MenuLevel& rows, std::optional<std::size_t> lit,
                        std::optional<std::size_t> open_sub) {
    MirrorNodes nodes;
    const memory::UiId menu_id = menu_mirror_node_id(name, is_sub);
    memory::interact(ui, menu_id, rect, memory::Sense::hover, memory::Layer::top);
    if (memory::AccessNode* node = memory::ui_access::describe(ui, menu_id, AccessRole::menu, rect)) {
        node->enabled = true;
        node->parent = parent.value_or(0);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& row = rows[i];
        if (row.kind == MenuItemKind::separator) continue;
        const memory::UiId id = menu_mirror_item_id(name, is_sub, i);
        const widgets::Rect row_place = row_rect(rows, i, rect.x0, rect.y0, rect.width());
        memory::interact(ui, id, row_place, memory::Sense::hover, memory::Layer::top);
        const RoleAndToggle role = role_of(row);
        if (memory::AccessNode* node = memory::ui_access::describe(ui, id, role.role, row_place)) {
            node->parent = menu_id;
            node->name = row_display(row);
            node->enabled = row.enabled;
            node->selected = role.toggle;
            if (row.kind == MenuItemKind::submenu) {
                node->has_popup_menu = true;
                node->expanded = open_sub == i;
            }
        }
        if (row.kind == MenuItemKind::submenu && open_sub == i) nodes.open_sub = id;
        if (lit == i) nodes.lit = id;
    }
    return nodes;
}

}  // namespace harvel::ui::chrome
