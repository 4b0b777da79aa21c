/*
 * Hands the built-in icon PNGs to the image store and paints stored images by name. Painting
 * registers the icons first, so a caller needs no set-up step before its first frame.
 */
#include "ui/paragraphs/prose/icon_image.h"

#include <cmath>
#include <string>

#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/app_icon_bytes.h"
#include "ui/widgets/images/crisp_image.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::paragraphs {

void add_app_icons() {
    widgets::ImageStore& store = widgets::image_store();
    const std::pair<std::string_view, std::span<const std::uint8_t>> icons[] = {{app_icon_48, app_icon_48_png()},
                                                                                 {app_icon_32, app_icon_32_png()}};
    for (const auto& [name, bytes] : icons) {
        // The bytes go in only when the store lacks the name, so the call made on each paint adds
        // no icon twice.
        if (!store.contains(std::string(name))) store.add(std::string(name), {bytes.begin(), bytes.end()});
    }
}

namespace winui {

void paint_icon_image(std::string_view image, memory::WidgetUi& ui, const widgets::Rect& rect) {
    add_app_icons();
    widgets::paint_image_crisp(ui.painter(), widgets::image_store(), std::string(image), rect);
}

}  // namespace winui

}  // namespace harvel::ui::paragraphs
