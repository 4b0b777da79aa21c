/*
 * Each operation unpacks the stored bytes to linear light with decode, works there or in OKLab,
 * and packs the result through encode, which rounds to bytes. Mixing and lightness shifts make the
 * full round trip, while contrast needs only the luminance. ensure_contrast joins the two,
 * shifting the lightness and measuring again until the ratio is met.
 */
#include "ui/theme/colour_math.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::theme {
namespace {

// The steps of ensure_contrast and the background lightness below which
// it brightens the colour rather than darkening it.
constexpr float contrast_step = 0.01f;
constexpr int contrast_steps = 100;
constexpr float dark_background_lightness = 0.6f;

// IEC 61966-2-1.
float decode(std::uint8_t value) {
    const float c = value / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t encode(float linear) {
    // An OKLab colour can lie outside sRGB, which gives a channel below 0 or above 1. Each is cut
    // on its own, so the hue may move a little.
    const float x = std::clamp(linear, 0.0f, 1.0f);
    const float e = x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::clamp(std::lround(e * 255.0f), 0L, 255L));
}

}  // namespace

// Björn Ottosson's published OKLab matrices.
OkLab srgb_to_oklab(Colour colour) {
    const float r = decode(red_of(colour));
    const float g = decode(green_of(colour));
    const float b = decode(blue_of(colour));
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {
        0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
        1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
        0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s,
    };
}

Colour oklab_to_srgb(const OkLab& lab) {
    const float l_ = lab.l + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
    const float m_ = lab.l - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
    const float s_ = lab.l - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
    // Cubing undoes the cube roots of srgb_to_oklab and keeps the sign.
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    return rgb(encode(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
               encode(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
               encode(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s));
}

Colour mix_colors_oklab(Colour a, Colour b, float t) {
    const OkLab x = srgb_to_oklab(a);
    const OkLab y = srgb_to_oklab(b);
    return oklab_to_srgb({x.l + (y.l - x.l) * t, x.a + (y.a - x.a) * t, x.b + (y.b - x.b) * t});
}

Colour shift_lightness(Colour colour, float delta) {
    OkLab lab = srgb_to_oklab(colour);
    // Only l moves. With a and b kept, a saturated colour at l 0 or 1 need not come out as pure
    // black or white.
    lab.l = std::clamp(lab.l + delta, 0.0f, 1.0f);
    return oklab_to_srgb(lab);
}

float relative_luminance(Colour colour) {
    return 0.2126f * decode(red_of(colour)) + 0.7152f * decode(green_of(colour)) + 0.0722f * decode(blue_of(colour));
}

float contrast_ratio(float luminance_a, float luminance_b) {
    // The 0.05 keeps the divisor above zero; white against black gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(luminance_a, luminance_b) + 0.05f) / (std::min(luminance_a, luminance_b) + 0.05f);
}

float contrast_ratio(Colour a, Colour b) { return contrast_ratio(relative_luminance(a), relative_luminance(b)); }

Colour ensure_contrast(Colour fg, Colour bg, float ratio) {
    // The early return hands fg back unshifted, so it must be made opaque here.
    fg |= rgba(0, 0, 0, 255);
    const float background = relative_luminance(bg);
    if (contrast_ratio(relative_luminance(fg), background) >= ratio) return fg;
    // The background alone picks the direction, once; a colour that starts on the other side of it
    // is moved across it.
    const bool dark_background = srgb_to_oklab(bg).l < dark_background_lightness;
    const float step = dark_background ? contrast_step : -contrast_step;
    for (int i = 0; i < contrast_steps; ++i) {
        fg = shift_lightness(fg, step);
        if (contrast_ratio(relative_luminance(fg), background) >= ratio) return fg;
    }
    return dark_background ? white : black;
}

Colour text_on(Colour colour) {
    const float luminance = relative_luminance(colour);
    // 0 and 1 are the luminances of black and white. At luminance 0.2 black gives 0.25 / 0.05 = 5
    // and white 1.05 / 0.25 = 4.2, so black wins.
    return contrast_ratio(luminance, 0.0f) >= contrast_ratio(luminance, 1.0f) ? black : white;
}

Colour with_alpha(Colour colour, std::uint8_t alpha) {
    // The channels are taken as unpremultiplied, so a translucent colour passed in would be
    // multiplied twice.
    return rgba(premultiply_channel(red_of(colour), alpha), premultiply_channel(green_of(colour), alpha),
                premultiply_channel(blue_of(colour), alpha), alpha);
}

}  // namespace harvel::ui::theme
