/*
 * Draws a row's icon in two steps: the rectangle comes from the kind of icon and the corner asked
 * for, then the variant is visited to choose what is painted into it. Both file kinds go by a name
 * built from the extension, a static icon goes straight to the program's pictures, and a themed
 * icon gets there only when the theme's draw returns false.
 */
#include "ui/row_icon/row_icon.h"

#include "ui/iconset/icon_texture.h"
#include "ui/main/chrome/row_icons.h"
#include "ui/row_icon/file_icon.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::row_icon {
namespace {

void paint_static(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view name,
                  const widgets::Rect& rect) {
    // A name without a picture paints nothing and reports nothing, so the row keeps an empty
    // square.
    if (const auto picture = chrome::row_icons(name)) chrome::paint_icon(ui, painter, *picture, rect);
}

}  // namespace

float icon_side(const RowIcon& icon) { return std::holds_alternative<FileLarge>(icon) ? 32.0f : 16.0f; }

widgets::Rect row_icon_rect(const RowIcon& icon, float x, float y, float pixels_per_point) {
    const float side = icon_side(icon);
    const float left = widgets::mirrored_span_start(x, side);
    // Each edge is snapped by itself: at 1.5 pixels per point, x 10.2 and side 16 give 15 and 39
    // pixels, so 10 and 26 points.
    return {widgets::snap_to_pixel(left, pixels_per_point), widgets::snap_to_pixel(y, pixels_per_point),
            widgets::snap_to_pixel(left + side, pixels_per_point), widgets::snap_to_pixel(y + side, pixels_per_point)};
}

std::string file_icon_name(std::string_view extension) {
    return extension.empty() ? std::string("file") : "x." + std::string(extension);
}

namespace winui {

void draw_row_icon(memory::WidgetUi& ui, const widgets::Painter& painter, const RowIcon& icon, float x, float y) {
    const widgets::Rect rect = row_icon_rect(icon, x, y, painter.pixels_per_point);
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, FileSmall> || std::is_same_v<Kind, FileLarge>) {
                paint_file_icon(ui, painter, file_icon_name(kind.extension), rect);
            } else if constexpr (std::is_same_v<Kind, StaticIcon>) {
                paint_static(ui, painter, kind.name, rect);
            } else {
                if (!themeicons::draw(ui, painter, kind.name, rect, true)) paint_static(ui, painter, kind.fallback, rect);
            }
        },
        icon);
}

}  // namespace winui
}  // namespace harvel::ui::row_icon
