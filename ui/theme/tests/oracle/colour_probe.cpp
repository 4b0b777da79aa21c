// The colour operations for the python oracle: one line per pair of
// colours "rrggbb rrggbb" on standard input, one line of results out:
// x's OKLab L a b, x after a round trip, mix(x, y) at t = 0 and t = 1,
// the luminance of x and y, and their contrast ratio.

#include <cstdio>
#include <cstdlib>

#include "ui/theme/colour_math.h"

using namespace harvel::ui::theme;

namespace {

Colour parse(const char* hex) {
    const unsigned long value = std::strtoul(hex, nullptr, 16);
    return rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value));
}

void print(Colour c) { std::printf(" %02x%02x%02x", red_of(c), green_of(c), blue_of(c)); }

}  // namespace

int main() {
    char x_text[16];
    char y_text[16];
    while (std::scanf("%15s %15s", x_text, y_text) == 2) {
        const Colour x = parse(x_text);
        const Colour y = parse(y_text);
        const OkLab lab = srgb_to_oklab(x);
        std::printf("%.9g %.9g %.9g", lab.l, lab.a, lab.b);
        print(oklab_to_srgb(lab));
        print(mix_colors_oklab(x, y, 0));
        print(mix_colors_oklab(x, y, 1));
        std::printf(" %.9g %.9g %.9g\n", relative_luminance(x), relative_luminance(y), contrast_ratio(x, y));
    }
    return 0;
}
