/*
 * Multiplies colour bytes by their alpha, in place or on a copy.
 */
#include "ui/host/render/premultiply.h"

namespace harvel::ui::host {

void premultiply_rgba(std::span<std::uint8_t> rgba) {
    // A tail shorter than four bytes stays as it is.
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        const unsigned alpha = rgba[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            rgba[at + channel] = static_cast<std::uint8_t>((rgba[at + channel] * alpha + 127) / 255);
        }
    }
}

std::vector<std::uint8_t> premultiplied(std::span<const std::uint8_t> straight_rgba) {
    std::vector<std::uint8_t> pixels(straight_rgba.begin(), straight_rgba.end());
    premultiply_rgba(pixels);
    return pixels;
}

}  // namespace harvel::ui::host
