/*
 * Decodes the program's picture to RGBA, scales it to each panel size and reorders the bytes to
 * ARGB; a failure at any step gives a text with the picture's size instead of a partial list.
 */
#include "platform/tray/tray_picture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <climits>
#include <memory>

namespace harvel::platform::tray {
namespace {

constexpr int sizes[] = {22, 32, 48};

std::string size_text(int width, int height) {
    return std::to_string(width) + "\u00d7" + std::to_string(height) + " px";
}

}  // namespace

std::expected<std::vector<Pixmap>, std::string> tray_pixmaps(std::span<const std::uint8_t> png) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The length goes to the decoder as an int, hence the INT_MAX bound. The 4 asks for RGBA
    // whatever the file holds, which the resize and the reordering rely on.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        png.empty() || png.size() > static_cast<std::size_t>(INT_MAX)
            ? nullptr
            : stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!pixels) return std::unexpected(size_text(0, 0));
    if (width == 0 || width != height) return std::unexpected(size_text(width, height));
    std::vector<Pixmap> made;
    for (const int size : sizes) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
        // Channel 3 is named as alpha, so colours are weighted by it and transparent pixels do not
        // bleed into the edges.
        if (!stbir_resize_uint8_srgb(pixels.get(), width, height, 0, rgba.data(), size, size, 0, 4, 3, 0)) {
            return std::unexpected(size_text(width, height));
        }
        Pixmap pixmap{.width = size, .height = size, .argb = std::vector<std::uint8_t>(rgba.size())};
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // Red 10, green 20, blue 30, alpha 255 is stored as 255, 10, 20, 30.
            pixmap.argb[i] = rgba[i + 3];
            pixmap.argb[i + 1] = rgba[i];
            pixmap.argb[i + 2] = rgba[i + 1];
            pixmap.argb[i + 3] = rgba[i + 2];
        }
        made.push_back(std::move(pixmap));
    }
    return made;
}

}  // namespace harvel::platform::tray
