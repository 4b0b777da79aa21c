/*
 * Finds a built-in picture by name and paints it through the shared image store, keyed by the URI
 * built from that name.
 */
#include "ui/main/chrome/row_icons.h"

#include <vector>

#include "ui/main/chrome/silk_pictures.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::chrome {
std::optional<ImageSource> row_icons(std::string_view name) {
    const auto picture = silk_picture(name);
    if (!picture) return std::nullopt;
    return ImageSource{.bytes = *picture, .uri = "bytes://../assets/icons/silk/" + std::string(name) + ".png"};
}

void paint_icon(memory::WidgetUi&, const widgets::Painter& painter, const ImageSource& source,
                const widgets::Rect& rect) {
    widgets::ImageStore& store = widgets::image_store();
    // The bytes are copied only while the store lacks the URI, so later paints of the same picture
    // copy nothing.
    if (!store.contains(source.uri)) store.add(source.uri, std::vector<std::uint8_t>(source.bytes.begin(), source.bytes.end()));
    store.paint(painter, source.uri, rect);
}

}  // namespace harvel::ui::chrome
