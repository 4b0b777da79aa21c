#include "ui/iconset/icon_load.h"

#include <cstdio>
#include <unordered_map>

#include "ui/iconset/set_image.h"

namespace harvel::ui::themeicons {

std::string colour_text(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::optional<LoadedIcon> load(std::string_view set_name, std::string_view name, int pixels, Rgb colour) {
    if (pixels < 1) return std::nullopt;
    const auto& image = set_image(set_name, name, static_cast<float>(pixels), colour);
    if (!image) return std::nullopt;
    // The image source names everything that decides the bytes but the
    // set's identity: a set registered again under its name gives the same
    // source new bytes, which replace the store's (and their textures).
    thread_local std::unordered_map<std::string, const void*> stored_from;
    widgets::ImageStore& store = widgets::image_store();
    const auto at = stored_from.find(image->uri);
    if (at == stored_from.end() || at->second != image->source || !store.contains(image->uri)) {
        store.add(image->uri, *image->bytes);
        stored_from[image->uri] = image->source;
    }
    const auto texture = store.texture(image->uri, pixels);
    if (!texture) return std::nullopt;
    return LoadedIcon{*texture, image->kind};
}

}  // namespace harvel::ui::themeicons
