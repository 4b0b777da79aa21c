#include "ui/memory/access/lit_item.h"

#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory::ui_access {

void announce_lit_item(WidgetUi& ui) {
    // Taken even while no reader listens: a stale entry must not outlive its menu.
    const auto lit = ui.store().take<WidgetId>(pair_id("menu-lit-item", ui.window_key()));
    if (!lit || !ui.memory().building_tree) return;
    const auto focused = ui_memory::focused_id();
    if (focused && active_descendant(ui, *focused, lit->value)) return;
    AccessTree& tree = ui.memory().tree;
    tree.active_descendant = lit->value;
    tree.active_owner = 0;
}

}  // namespace harvel::ui::memory::ui_access
