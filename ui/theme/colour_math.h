#pragma once
// Colour arithmetic: sRGB to and from OKLab (where mixes and lightness
// steps look even to the eye), WCAG 2 luminance and contrast, raising a
// colour until it reads against another, and premultiplied alpha. Pure,
// in 32-bit floats; widgets call these for hover shades each frame.
// Every result is opaque unless it says otherwise; input alpha is ignored.

#include <cstdint>

#include "ui/theme/colour.h"

namespace harvel::ui::theme {

struct OkLab {
    float l = 0;  // lightness, 0 to 1
    float a = 0;
    float b = 0;
};

OkLab srgb_to_oklab(Colour colour);
Colour oklab_to_srgb(const OkLab& lab);

// a moved toward b by t in OKLab; t is not clamped (below 0 moves away).
Colour mix_colors_oklab(Colour a, Colour b, float t);
// The colour with its OKLab lightness moved by delta, kept within 0..1.
Colour shift_lightness(Colour colour, float delta);

// WCAG 2: 0 for black to 1 for white.
float relative_luminance(Colour colour);
float contrast_ratio(float luminance_a, float luminance_b);
float contrast_ratio(Colour a, Colour b);

// fg stepped in lightness, 0.01 at a time and at most 100 times, away from
// bg until it reads at `ratio`; a ratio out of reach gives white over a
// background darker than OKLab L 0.6, else black.
Colour ensure_contrast(Colour fg, Colour bg, float ratio);

// Black or white, whichever reads better on the colour (a tie is black).
Colour text_on(Colour colour);

// An opaque colour at `alpha`, premultiplied.
Colour with_alpha(Colour colour, std::uint8_t alpha);

}  // namespace harvel::ui::theme
