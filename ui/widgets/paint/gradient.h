#pragma once
// Vertical gradients with rounded top and bottom corners, the glossy faces
// of the luna, aero and aqua looks. A band between two stops is one quad
// where its sides are straight; only the rounded parts are cut into
// one-point rows, which bounds the vertices to about four per point of
// corner height. Colours interpolate per premultiplied channel.

#include <array>
#include <span>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

struct GradientStop {
    float position = 0;  // 0 at the top, 1 at the bottom
    Colour colour = 0;
};

// Nothing for an empty stop list or a width or height that is not a
// positive number. Radii are clamped to half the smaller side.
void paint_gradient_box(const Painter& painter, const Rect& rect, float top_radius, float bottom_radius,
                        std::span<const GradientStop> stops);

enum class GlossLook { luna, aero, aqua };
// The four stops of a look's gloss over `base`.
std::array<GradientStop, 4> gloss_stops(GlossLook look, Colour base, Colour gloss);

}  // namespace harvel::ui::widgets
