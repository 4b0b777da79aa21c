#include "ui/main/toolbar/toolbar_picture.h"

#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/main/toolbar/toolbar_layout.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::chrome {

// The button table's numbers are the drawn icons' first eleven ids, in
// the same order (Add URL to Stop Queue).
static_assert(static_cast<std::size_t>(icons::DrawnIcon::stop_queue) + 1 == toolbar_button_count);

void paint_toolbar_picture(memory::WidgetUi& ui, std::uint8_t number, bool enabled, const widgets::Rect& rect) {
    if (number >= toolbar_button_count) return;
    icons::paint_toolbar_icon(ui.painter(), static_cast<icons::DrawnIcon>(number), enabled, rect);
}

}  // namespace harvel::ui::chrome
