#pragma once
// A colour as every layer of the window holds it: one 32-bit value with red
// in the lowest byte, then green, blue and alpha (ImGui's ImU32 layout), the
// colour channels premultiplied by alpha. The renderer blends with
// GL_ONE, GL_ONE_MINUS_SRC_ALPHA, so (5, 5, 5, 0) adds 5 to what lies under it.

#include <cstdint>

namespace harvel::ui::theme {

using Colour = std::uint32_t;

constexpr Colour rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    return Colour{red} | Colour{green} << 8 | Colour{blue} << 16 | Colour{alpha} << 24;
}
constexpr Colour rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return rgba(red, green, blue, 255); }

constexpr std::uint8_t red_of(Colour c) { return c & 0xff; }
constexpr std::uint8_t green_of(Colour c) { return c >> 8 & 0xff; }
constexpr std::uint8_t blue_of(Colour c) { return c >> 16 & 0xff; }
constexpr std::uint8_t alpha_of(Colour c) { return c >> 24 & 0xff; }

inline constexpr Colour transparent = 0;
inline constexpr Colour white = rgb(255, 255, 255);
inline constexpr Colour black = rgb(0, 0, 0);

// c·a/255 rounded, exactly, in integers: the one premultiplication of a
// channel, shared by theme files and the derived translucent colours.
constexpr std::uint8_t premultiply_channel(std::uint8_t channel, std::uint8_t alpha) {
    const unsigned x = unsigned{channel} * alpha;
    return static_cast<std::uint8_t>((x + ((x + 128) >> 8) + 128) >> 8);
}

// An unpremultiplied colour as it is stored: alpha 0 is all four bytes 0,
// alpha 255 keeps the channels.
constexpr Colour premultiplied(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    if (alpha == 0) return transparent;
    return rgba(premultiply_channel(red, alpha), premultiply_channel(green, alpha),
                premultiply_channel(blue, alpha), alpha);
}

// `top` laid over `under` as the renderer blends (one, one minus source
// alpha), in exact integers: what a painter draws instead of a colour the
// renderer would drop, such as the additive (5, 5, 5, 0).
constexpr std::uint8_t over_channel(std::uint8_t top, std::uint8_t under, std::uint8_t top_alpha) {
    const unsigned sum = unsigned{top} + premultiply_channel(under, static_cast<std::uint8_t>(255 - top_alpha));
    return static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
}
constexpr Colour composite_over(Colour top, Colour under) {
    const std::uint8_t a = alpha_of(top);
    return rgba(over_channel(red_of(top), red_of(under), a), over_channel(green_of(top), green_of(under), a),
                over_channel(blue_of(top), blue_of(under), a), over_channel(a, alpha_of(under), a));
}

}  // namespace harvel::ui::theme
