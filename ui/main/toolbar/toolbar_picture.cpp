#include "ui/main/toolbar/toolbar_picture.h"

#include <array>
#include <string_view>
#include <vector>

#include "ui/iconset/icon_texture.h"
#include "ui/main/chrome/row_icons.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/images/crisp_image.h"

namespace harvel::ui::chrome {
namespace {

// The built-in pictures closest to each button's meaning.
constexpr std::array<std::string_view, 11> stand_ins{
    "page_white",     "page_white_zip", "arrow_down", "cross",    "folder_delete", "page_white_stack",
    "folder_page",    "application_xp", "folder_go",  "arrow_up", "folder_delete",
};

}  // namespace

void paint_toolbar_picture(memory::WidgetUi& ui, std::uint8_t number, bool enabled, const widgets::Rect& rect) {
    if (number >= stand_ins.size()) return;
    const std::optional<ImageSource> source = row_icons(stand_ins[number]);
    if (!source) return;
    widgets::ImageStore& store = widgets::image_store();
    if (!store.contains(source->uri))
        store.add(source->uri, std::vector<std::uint8_t>(source->bytes.begin(), source->bytes.end()));
    widgets::paint_image_crisp(ui.painter(), store, source->uri, rect,
                               enabled ? theme::white : themeicons::disabled_picture_tint);
}

}  // namespace harvel::ui::chrome
