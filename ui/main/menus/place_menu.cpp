#include "ui/main/menus/place_menu.h"

#include <algorithm>
#include <cmath>

#include "i18n/ui_locale.h"
#include "ui/host/desktop/lookups.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::chrome {

namespace {
constexpr float submenu_overlap = 4;
}

MenuPoint place_menu(float x, float y, float width, float height, const MenuAnchor& anchor,
                     const std::optional<widgets::Rect>& work_area, bool right_to_left) {
    if (!work_area) return {.x = right_to_left ? x - width : x, .y = y};
    const widgets::Rect& area = *work_area;
    float nx = x;
    if (!right_to_left) {
        if (x + width > area.x1) {
            nx = anchor.has_parent ? anchor.parent_rect.x0 - width + submenu_overlap : x - width;
        }
    } else {
        nx = x - width;
        if (nx < area.x0) nx = anchor.has_parent ? anchor.parent_rect.x1 - submenu_overlap : x;
        nx = std::min(nx, area.x1 - width);
    }
    float ny = y;
    if (y + height > area.y1) ny = anchor.has_parent ? area.y1 - height : y - height;
    return {.x = std::max(nx, area.x0), .y = std::max(ny, area.y0)};
}

MenuPoint place_menu(memory::WidgetUi& ui, float x, float y, float width, float height, const MenuAnchor& anchor) {
    const float ppp = ui.window().pixels_per_point > 0 ? ui.window().pixels_per_point : 1;
    std::optional<widgets::Rect> area;
    if (ui.window().placed) {
        if (const auto found = host::win32::work_area_at(static_cast<int>(std::lround(x * ppp)),
                                                         static_cast<int>(std::lround(y * ppp)))) {
            area = widgets::Rect{static_cast<float>(found->left) / ppp, static_cast<float>(found->top) / ppp,
                                 static_cast<float>(found->right) / ppp, static_cast<float>(found->bottom) / ppp};
        }
    }
    return place_menu(x, y, width, height, anchor, area, i18n::ui_is_rtl());
}

}  // namespace harvel::ui::chrome
