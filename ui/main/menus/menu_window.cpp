#include "ui/main/menus/menu_window.h"

#include <string>

#include "i18n/ui_locale.h"
#include "ui/main/menus/menu_layout.h"
#include "ui/main/menus/menu_panel.h"
#include "ui/memory/state/ui_store.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::chrome {

namespace {

constexpr float submenu_overlap_x = 6;  // a submenu's left edge over its parent's right
constexpr float submenu_shift_y = 3;    // its first row level with the row that opened it

widgets::Rect placed_rect(memory::WidgetUi& owner, const MenuLevel& rows, float x, float y, const MenuAnchor& anchor,
                          MenuSize& size) {
    size = menu_size(owner, rows);
    const MenuPoint at = place_menu(owner, x, y, size.width, size.height, anchor);
    return {at.x, at.y, at.x + size.width, at.y + size.height};
}

}  // namespace

host::WindowId menu_window_id(std::string_view name, int level) {
    return memory::with_part(memory::pair_id("menu", name), static_cast<std::uint64_t>(level));
}

host::WindowDescription menu_window_builder(int level) {
    return host::popup_viewport(i18n::drop_isolates_for_ltr("harvel menu " + std::to_string(level)));
}

widgets::Rect top_level_rect(memory::WidgetUi& owner, const MenuLevel& rows, float x, float y) {
    MenuSize size;
    return placed_rect(owner, rows, x, y, MenuAnchor{}, size);
}

void menu_window(memory::WidgetUi& owner, LevelRun& run, float x, float y, const MenuAnchor& anchor,
                 const MenuLevel& rows, int level) {
    memory::UiStore& store = owner.store();
    store.put(memory::root_id("menu-drawn-in-frame"), memory::FrameNumber{owner.window().frame_number});
    MenuSize size;
    const widgets::Rect rect = placed_rect(owner, rows, x, y, anchor, size);
    if (level == 1) {
        store.put(memory::child_id(run.popup, "sub-rect"), memory::Rectangle{rect.x0, rect.y0, rect.x1, rect.y1});
    }
    const PanelInput input{.name = run.name, .popup = run.popup, .depth = level, .size = size,
                           .screen_x = rect.x0, .screen_y = rect.y0, .rows = &rows};

    const float ppp = owner.window().pixels_per_point > 0 ? owner.window().pixels_per_point : 1;
    host::WindowDescription description = menu_window_builder(level);
    description.position = host::Position{rect.x0 * ppp, rect.y0 * ppp};
    description.inner_size = host::desktop_size(size.width, size.height, ppp);
    bool ran = false;
    PanelOutput out;
    text::TextEngine* engine = owner.engine();
    owner.host().show_window(menu_window_id(run.name, level), description, [&](host::Ui& level_ui) {
        ran = true;
        memory::WidgetUi ui(level_ui, engine);
        out = menu_panel(ui, input, 0, 0);
    });
    if (!ran) {
        // No window of its own: over the owner's content, clipped to it.
        const float origin_x = owner.window().screen_x;
        const float origin_y = owner.window().screen_y;
        const float x0 = rect.x0 - origin_x;
        const float y0 = rect.y0 - origin_y;
        run.fallback_rects.push_back({x0, y0, x0 + size.width, y0 + size.height});
        text::TextCanvas& canvas = owner.canvas();
        const text::TextRect clip_before = canvas.clip;
        canvas.clip = text::TextRect{0, 0, owner.window().width, owner.window().height};
        widgets::with_clip(owner.painter(), widgets::Rect{0, 0, owner.window().width, owner.window().height},
                           [&] { out = menu_panel(owner, input, x0, y0); });
        canvas.clip = clip_before;
    }
    if (out.chosen && !run.chosen) run.chosen = std::vector<std::size_t>{*out.chosen};
    // Menus cascade one level deep: only the top level opens a submenu.
    if (level != 0 || !out.request) return;
    const std::size_t row = out.request->row;
    if (row >= rows.size() || rows[row].kind != MenuItemKind::submenu) return;
    const float sub_x = i18n::ui_is_rtl() ? rect.x0 + submenu_overlap_x : rect.x1 - submenu_overlap_x;
    const float sub_y = rect.y0 + out.request->row_top - submenu_shift_y;
    LevelRun sub{.name = run.name, .popup = run.popup, .chosen = std::nullopt, .fallback_rects = {}};
    menu_window(owner, sub, sub_x, sub_y, MenuAnchor{.has_parent = true, .parent_rect = rect}, rows[row].rows, 1);
    run.fallback_rects.insert(run.fallback_rects.end(), sub.fallback_rects.begin(), sub.fallback_rects.end());
    if (sub.chosen && !run.chosen) run.chosen = std::vector<std::size_t>{row, sub.chosen->front()};
}

}  // namespace harvel::ui::chrome
