#include "ui/iconset/icon_load.h"

#include <cstdio>

#include "ui/iconset/icon_set.h"
#include "ui/iconset/recolor.h"

namespace harvel::ui::themeicons {

std::string colour_text(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::optional<LoadedIcon> load(std::string_view set_name, std::string_view name, int pixels, Rgb colour) {
    const auto set = set_by_name(set_name);
    if (!set || pixels < 1) return std::nullopt;
    const auto picked = pick_size(*set, name, pixels);
    if (!picked) return std::nullopt;
    const IconKind kind = !picked->mono ? IconKind::picture : picked->raster ? IconKind::mask : IconKind::recoloured;

    // The bytes' own address names them: a set loaded again gives new
    // bytes and so new images, while the old set's stay valid for whoever
    // still holds it.
    char key[128];
    std::snprintf(key, sizeof key, "theme-icon:%p:%d:%s", static_cast<const void*>(picked->bytes.get()),
                  picked->size, kind == IconKind::recoloured ? colour_text(colour).c_str() : "");
    widgets::ImageStore& store = widgets::image_store();
    if (!store.contains(key)) {
        switch (kind) {
            case IconKind::picture: store.add(key, *picked->bytes); break;
            case IconKind::recoloured: store.add(key, recolor(*picked->bytes, colour_text(colour))); break;
            case IconKind::mask: store.add(key, whiten_png(*picked->bytes)); break;
        }
    }
    const auto texture = store.texture(key, pixels);
    if (!texture) return std::nullopt;
    return LoadedIcon{*texture, kind};
}

}  // namespace harvel::ui::themeicons
