#include "ui/paragraphs/prose/icon_image.h"

#include <cmath>
#include <string>

#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/app_icon_bytes.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::paragraphs {

void add_app_icons() {
    widgets::ImageStore& store = widgets::image_store();
    const std::pair<std::string_view, std::span<const std::uint8_t>> icons[] = {{app_icon_48, app_icon_48_png()},
                                                                                 {app_icon_32, app_icon_32_png()}};
    for (const auto& [name, bytes] : icons) {
        if (!store.contains(std::string(name))) store.add(std::string(name), {bytes.begin(), bytes.end()});
    }
}

widgets::Rect snapped_to_pixels(const widgets::Rect& rect, float pixels_per_point) {
    const auto snap = [pixels_per_point](float v) { return std::round(v * pixels_per_point) / pixels_per_point; };
    return {snap(rect.x0), snap(rect.y0), snap(rect.x1), snap(rect.y1)};
}

namespace winui {

void paint_icon_image(std::string_view image, memory::WidgetUi& ui, const widgets::Rect& rect) {
    add_app_icons();
    const widgets::Rect snapped = snapped_to_pixels(rect, ui.painter().pixels_per_point);
    widgets::image_store().paint(ui.painter(), std::string(image), snapped);
}

void paint_point(const widgets::Painter& painter, float x, float y, widgets::Colour colour) {
    const float column = widgets::mirrored_column(x);
    widgets::paint_box(painter, widgets::Rect{column, y, column + 1, y + 1}, colour);
}

}  // namespace winui

}  // namespace harvel::ui::paragraphs
