/*
 * Turns image bytes into pixels by choosing a decoder from the content, with no file name
 * consulted. `decode_image` refuses a negative size, tests for PNG first and SVG second, and hands
 * the bytes on unchanged. `fitted_size` gives the decoders one shared rounding rule for the scaled
 * size. No state is kept between calls.
 */
#include "ui/widgets/images/decode_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "ui/widgets/images/detail/decoders.h"

namespace harvel::ui::widgets {

std::string user_text(ImageError error) {
    switch (error) {
        case ImageError::unknown_format: return "the file is neither a PNG nor an SVG image";
        case ImageError::too_large: return "the image is too large";
        case ImageError::broken: return "the image could not be read";
        case ImageError::bad_size: return "the image was asked for at no usable size";
    }
    return "the image could not be read";
}

std::expected<DecodedImage, ImageError> decode_image(std::span<const std::uint8_t> bytes, int pixel_size) {
    // Zero passes, since it asks the decoders for the image's own size.
    if (pixel_size < 0) return std::unexpected(ImageError::bad_size);
    if (detail::looks_like_png(bytes)) return detail::decode_png(bytes, pixel_size);
    if (detail::looks_like_svg(bytes)) return detail::render_svg(bytes, pixel_size);
    return std::unexpected(ImageError::unknown_format);
}

namespace detail {

bool looks_like_png(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is compared first, so `memcmp` never reads past the end of a short input.
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

bool looks_like_svg(std::span<const std::uint8_t> bytes) {
    // An SVG is XML: its "<svg" element opens within the first few kilobytes
    // (after the declaration, comments or a doctype).
    const std::size_t head = std::min<std::size_t>(bytes.size(), 4096);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), head);
    // The three byte-order-mark bytes are skipped as a set together with blanks, in any order.
    // Input holding nothing else gives `npos` and is no SVG.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string_view::npos && text[first] == '<' && text.find("<svg") != std::string_view::npos;
}

// Needs a longer side above 0, as it divides by it. 300 × 100 at 64 scales by 0.2133 to 64 × 21;
// 1000 × 2 at 64 would round to a height of 0, which is raised to 1.
PixelSize fitted_size(double width, double height, int pixel_size) {
    const double longer = std::max(width, height);
    const double scale = pixel_size / longer;
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

}  // namespace detail
}  // namespace harvel::ui::widgets
