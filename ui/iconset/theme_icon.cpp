#include "ui/iconset/theme_icon.h"

#include <algorithm>
#include <cstdio>

#include "ui/iconset/icon_set.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::themeicons {
namespace {

std::shared_ptr<const IconSet> theme_set() {
    const theme::Theme& theme = theme::current();
    return theme.icon_set ? set_by_name(*theme.icon_set) : nullptr;
}

}  // namespace

bool theme_has_icon(std::string_view name) {
    const auto set = theme_set();
    return set && pick_size(*set, name, 0).has_value();
}

bool paint_theme_icon(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
                      widgets::Colour colour) {
    const auto set = theme_set();
    if (!set) return false;
    const double pixels = std::max(rect.width(), rect.height()) * painter.pixels_per_point;
    const auto picked = pick_size(*set, name, pixels);
    if (!picked) return false;
    // The bytes' own address names them: a set loaded again gives new
    // bytes and so a new image, while the old set's stay valid for whoever
    // still holds it.
    char key[96];
    std::snprintf(key, sizeof key, "theme-icon:%p:%d", static_cast<const void*>(picked->bytes.get()), picked->size);
    widgets::ImageStore& store = widgets::image_store();
    if (!store.contains(key)) store.add(key, *picked->bytes);
    return store.paint(painter, key, rect, picked->mono ? colour : theme::white);
}

}  // namespace harvel::ui::themeicons
