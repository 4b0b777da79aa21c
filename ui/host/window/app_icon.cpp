/*
 * Turns the built-in PNG bytes into RGBA pixels through stb_image and keeps one shared result for
 * the callers that show an icon.
 */
#include "ui/host/window/app_icon.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

#include "app/made/made_value.h"

namespace harvel::ui::host {

IconImage decode_png(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so a longer input is refused before the cast could
    // change it.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return {};
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channels, 4);
    if (!pixels) return {};
    IconImage image{.width = width, .height = height, .rgba = {}};
    // The 4 asked of stb_image fixes the output at four bytes a pixel whatever the file holds: 256
    // x 256 gives 262144 bytes.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

std::shared_ptr<const IconImage> app_icon_image() {
    static app::MadeValue<std::shared_ptr<const IconImage>> value;
    return value.get([] { return std::make_shared<const IconImage>(decode_png(app_icon_png())); });
}

std::shared_ptr<const IconImage> app_icon() { return app_icon_image(); }

}  // namespace harvel::ui::host
