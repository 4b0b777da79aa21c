#include "ui/caption/title_glow.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::caption {

namespace {

// Every channel times `share`: the colours are premultiplied.
widgets::Colour scaled(widgets::Colour colour, float share) {
    const auto channel = [&](int shift) {
        return static_cast<widgets::Colour>(std::lround(static_cast<float>(colour >> shift & 0xff) * share)) << shift;
    };
    return channel(0) | channel(8) | channel(16) | channel(24);
}

}  // namespace

void paint_soft_box(const widgets::Painter& painter, const widgets::Rect& rect, float radius, float blur,
                    float spread, widgets::Colour colour) {
    // n rings from blur/2 outside the widened box to blur/2 inside it, each
    // adding 1/n of the colour: the alpha rises evenly across the blur.
    const int n = std::max(static_cast<int>(std::ceil(blur / 2)), 1);
    const widgets::Rect core = widgets::shrink(rect, -spread);
    const widgets::Colour share = scaled(colour, 1.0f / static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        const float out = blur / 2 - blur * static_cast<float>(i) / static_cast<float>(n);
        const widgets::Rect ring = widgets::shrink(core, -out);
        if (ring.width() <= 0 || ring.height() <= 0) break;
        widgets::fill_rect(painter, ring, share, std::max(radius + out, 0.0f));
    }
}

}  // namespace harvel::ui::caption
