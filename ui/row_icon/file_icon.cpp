#include "ui/row_icon/file_icon.h"

#include "ui/iconset/file_type_names.h"
#include "ui/iconset/icon_texture.h"
#include "ui/main/chrome/row_icons.h"

namespace harvel::ui::row_icon {

void paint_file_icon(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view file_name,
                     const widgets::Rect& rect) {
    const std::string_view extension = file_name.starts_with("x.") ? file_name.substr(2) : std::string_view{};
    const std::string_view themed = themeicons::names(themeicons::generic_icon_name(file_name), extension);
    if (themeicons::draw(ui, painter, themed, rect, true)) return;
    if (const auto picture = chrome::row_icons(own_file_picture)) chrome::paint_icon(ui, painter, *picture, rect);
}

}  // namespace harvel::ui::row_icon
