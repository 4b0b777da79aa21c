#pragma once
// The program's own icon, shown by every window: a 256 x 256 RGBA picture
// built into the program as PNG, decoded once on first use and shared.
// A picture that does not decode gives an empty icon and windows show none.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace harvel::ui::host {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom

    bool empty() const { return width == 0 || height == 0; }
};

// The PNG bytes built into the program.
std::span<const std::uint8_t> app_icon_png();

// Decodes a PNG to 8-bit RGBA; empty when it does not decode.
IconImage decode_png(std::span<const std::uint8_t> bytes);

// The decoded built-in picture, made once, safe from any thread.
std::shared_ptr<const IconImage> app_icon_image();
// The icon every window shows: the same picture.
std::shared_ptr<const IconImage> app_icon();

}  // namespace harvel::ui::host
