#pragma once
// The two decoders behind decode_image, one file each.

#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::widgets::detail {

bool looks_like_png(std::span<const std::uint8_t> bytes);
bool looks_like_svg(std::span<const std::uint8_t> bytes);

std::expected<DecodedImage, ImageError> decode_png(std::span<const std::uint8_t> bytes, int pixel_size);
std::expected<DecodedImage, ImageError> render_svg(std::span<const std::uint8_t> bytes, int pixel_size);

// The size that fits a width × height image into `pixel_size` on its
// longer side, at least one pixel each way.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize fitted_size(double width, double height, int pixel_size);

}  // namespace harvel::ui::widgets::detail
