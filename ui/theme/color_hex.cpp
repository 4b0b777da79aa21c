/*
 * Turns a stored premultiplied colour into its hex text by dividing the alpha back out of each
 * channel first.
 */
#include "ui/theme/color_hex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace harvel::ui::theme {
namespace {

// Alpha 0 (the additive greys) and 255 keep their channels as stored.
unsigned unpremultiplied(std::uint8_t channel, std::uint8_t alpha) {
    if (alpha == 0 || alpha == 255) return channel;
    // Channel 64 at alpha 128 gives 127.5, rounded up to 128. A channel above its alpha would pass
    // 255, so the clamp holds it to two hex digits.
    const double value = std::floor(channel * 255.0 / alpha + 0.5);
    return static_cast<unsigned>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

std::string color_hex(Colour colour) {
    const auto alpha = alpha_of(colour);
    const auto r = unpremultiplied(red_of(colour), alpha);
    const auto g = unpremultiplied(green_of(colour), alpha);
    const auto b = unpremultiplied(blue_of(colour), alpha);
    // Nine characters of "#rrggbbaa" and the terminator.
    char text[10];
    if (alpha == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", r, g, b, unsigned{alpha});
    }
    return text;
}

}  // namespace harvel::ui::theme
