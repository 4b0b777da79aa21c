#pragma once
// Image bytes to premultiplied RGBA at a pixel size: PNG through stb_image
// and stb_image_resize, SVG through librsvg. Pure: any thread may call it
// (the icon worker does). Theme folders are shared files, so a PNG's header
// is checked before anything is decoded and one over 1024 × 1024 is
// refused; an SVG is read from memory only, loading nothing it names, and
// drawn at most 256 pixels across.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace harvel::ui::widgets {

inline constexpr int largest_png_side = 1024;
inline constexpr int largest_svg_side = 256;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, rows top to bottom
};

enum class ImageError {
    unknown_format,  // neither PNG nor SVG
    too_large,       // a PNG over 1024 × 1024, or an SVG asked over 256
    broken,          // the decoder refused the bytes
    bad_size,        // a pixel size below 0, or none for an SVG without one
};
std::string user_text(ImageError error);

// A PNG's header read before a byte of it is inflated: the IHDR's size,
// then stbi_info_from_memory (which refuses large images with the same
// answer as broken ones, hence the IHDR first).
enum class PngHeader { fits, too_large, unreadable };
PngHeader png_header_check(std::span<const std::uint8_t> bytes);

// `pixel_size` is the longer side wanted, the other follows the aspect;
// 0 keeps a PNG's own size and takes an SVG's own, if it has one.
std::expected<DecodedImage, ImageError> decode_image(std::span<const std::uint8_t> bytes, int pixel_size);

}  // namespace harvel::ui::widgets
