// PNG through stb_image: the header first (the IHDR size, then
// stbi_info_from_memory, which reads only the signature and IHDR), so a huge image is refused before a byte of it
// is inflated; then decoding to straight RGBA, resampling to the asked size
// in linear light and premultiplying.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include "ui/theme/colour.h"
#include "ui/widgets/images/detail/decoders.h"

namespace harvel::ui::widgets::detail {
namespace {

struct StbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Width and height as the IHDR chunk, first after the signature, gives
// them; read here because stb_image's own check refuses large images with
// the same answer as broken ones.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ihdr_size(std::span<const std::uint8_t> bytes) {
    static constexpr std::size_t ihdr_end = 8 + 8 + 8;  // signature, length and type, width and height
    if (bytes.size() < ihdr_end || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const auto word = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               std::uint32_t{bytes[at + 3]};
    };
    return std::pair{word(16), word(20)};
}

void premultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint8_t a = rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c) rgba[i + c] = theme::premultiply_channel(rgba[i + c], a);
    }
}

}  // namespace

}  // namespace harvel::ui::widgets::detail

namespace harvel::ui::widgets {

PngHeader png_header_check(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return PngHeader::too_large;
    const auto declared = detail::ihdr_size(bytes);
    if (!declared) return PngHeader::unreadable;
    if (declared->first > largest_png_side || declared->second > largest_png_side) return PngHeader::too_large;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        return PngHeader::unreadable;
    if (width > largest_png_side || height > largest_png_side) return PngHeader::too_large;
    if (width <= 0 || height <= 0) return PngHeader::unreadable;
    return PngHeader::fits;
}

}  // namespace harvel::ui::widgets

namespace harvel::ui::widgets::detail {

std::expected<DecodedImage, ImageError> decode_png(std::span<const std::uint8_t> bytes, int pixel_size) {
    switch (png_header_check(bytes)) {
        case PngHeader::fits: break;
        case PngHeader::too_large: return std::unexpected(ImageError::too_large);
        case PngHeader::unreadable: return std::unexpected(ImageError::broken);
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    stbi_info_from_memory(bytes.data(), length, &width, &height, &channels);

    int got_width = 0, got_height = 0;
    const std::unique_ptr<stbi_uc, StbiFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &got_width, &got_height, &channels, 4));
    if (!pixels || got_width != width || got_height != height) return std::unexpected(ImageError::broken);

    DecodedImage image;
    const PixelSize want = pixel_size == 0 ? PixelSize{width, height} : fitted_size(width, height, pixel_size);
    image.width = want.width;
    image.height = want.height;
    image.rgba.resize(static_cast<std::size_t>(want.width) * want.height * 4);
    if (want.width == width && want.height == height) {
        std::copy_n(pixels.get(), image.rgba.size(), image.rgba.begin());
    } else if (!stbir_resize_uint8_srgb(pixels.get(), width, height, 0, image.rgba.data(), want.width,
                                        want.height, 0, 4, 3, 0)) {
        return std::unexpected(ImageError::broken);
    }
    premultiply(image.rgba);
    return image;
}

}  // namespace harvel::ui::widgets::detail
