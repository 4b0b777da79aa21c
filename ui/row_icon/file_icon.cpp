#include "ui/row_icon/file_icon.h"

#include "platform/desktop/file_icon_key.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/iconset/file_type_names.h"
#include "ui/iconset/icon_texture.h"

namespace harvel::ui::row_icon {

void paint_file_icon(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view file_name,
                     const widgets::Rect& rect) {
    const std::string_view extension = file_name.starts_with("x.") ? file_name.substr(2) : std::string_view{};
    const std::string_view themed = themeicons::names(themeicons::generic_icon_name(file_name), extension);
    if (themeicons::draw(ui, painter, themed, rect, true)) return;
    // The desktop's icon of the type, else the built-in one of it: a look
    // without an icon set (the classic one) still tells a zip from a film.
    (void)ui;
    fileicons::draw(painter, platform::file_icon_key(file_name), rect);
}

}  // namespace harvel::ui::row_icon
