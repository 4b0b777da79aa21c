#include "ui/main/chrome/row_icons.h"

#include <array>
#include <vector>

#include "ui/main/chrome/silk_pictures.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::chrome {
namespace {

constexpr std::array<std::string_view, 15> names{
    "page_white", "page_white_zip", "music",  "application_xp", "film",      "folder_link", "folder", "folder_go",
    "tick",       "page_white_stack", "folder_delete", "cross", "arrow_up", "arrow_down", "folder_page"};

}  // namespace

std::span<const std::string_view> row_icon_names() { return names; }

std::optional<ImageSource> row_icons(std::string_view name) {
    const auto picture = silk_picture(name);
    if (!picture) return std::nullopt;
    return ImageSource{.bytes = *picture, .uri = "bytes://../assets/icons/silk/" + std::string(name) + ".png"};
}

void paint_icon(memory::WidgetUi&, const widgets::Painter& painter, const ImageSource& source,
                const widgets::Rect& rect) {
    widgets::ImageStore& store = widgets::image_store();
    if (!store.contains(source.uri)) store.add(source.uri, std::vector<std::uint8_t>(source.bytes.begin(), source.bytes.end()));
    store.paint(painter, source.uri, rect);
}

}  // namespace harvel::ui::chrome
