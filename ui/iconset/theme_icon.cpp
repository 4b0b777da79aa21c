/*
 * Converts a rectangle in points to a size in physical pixels, gets the icon's texture at that
 * size and paints it; without a texture it draws nothing and returns false.
 */
#include "ui/iconset/theme_icon.h"

#include <algorithm>
#include <cmath>

#include "ui/iconset/icon_set.h"
#include "ui/iconset/icon_texture.h"
#include "ui/theme/publication.h"

namespace harvel::ui::themeicons {

bool paint_theme_icon(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
                      widgets::Colour colour) {
    // The longer side decides: 16 by 24 points at 1.5 pixels per point asks for 36.
    const int pixels = static_cast<int>(std::lround(std::max(rect.width(), rect.height()) * painter.pixels_per_point));
    const auto made = texture(name, pixels, colour, true);
    if (!made) return false;
    paint_tinted(painter, name, rect, *made);
    return true;
}

}  // namespace harvel::ui::themeicons
