#pragma once
// Images painted on whole physical pixels: the rectangle's edges snapped
// to the pixel grid and the texture made at exactly the snapped size, so
// each texel lands on one pixel and nothing is blurred (toolbar pictures,
// page headings, the About box, the drop target).

#include <cstdint>
#include <string>

#include "ui/widgets/images/image_store.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

struct CrispPlace {
    Rect rect;               // points, every edge on a physical pixel
    std::uint32_t width = 0;  // pixels of the texture asked for
    std::uint32_t height = 0;
};
// Edges at round(edge × ppp) / ppp; sizes round(side × ppp), clamped to
// 0 … 2³² − 1 (not-a-number gives 0).
CrispPlace crisp_place(const Rect& rect, float pixels_per_point);

// Paints the stored image into the snapped rectangle from its texture at
// the snapped pixel size (its wider side), tinted (white: as it is). False
// when there is no such image or no texture could be made.
bool paint_image_crisp(const Painter& painter, ImageStore& store, const std::string& name, const Rect& rect,
                       Colour tint = theme::white);

}  // namespace harvel::ui::widgets
