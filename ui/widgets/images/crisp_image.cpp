/*
 * Paints a named image with a texture made for the pixels it will cover. The rectangle is snapped
 * to whole pixels, the longer side of the result sets the texture's size, and the image is drawn
 * over that same snapped rectangle.
 */
#include "ui/widgets/images/crisp_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harvel::ui::widgets {
namespace {

// The negated test also turns NaN into 0. The cap comes before the cast, as converting an
// out-of-range double is undefined.
std::uint32_t pixels(float points, float pixels_per_point) {
    const double wanted = std::round(static_cast<double>(points) * pixels_per_point);
    if (!(wanted > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(wanted, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

CrispPlace crisp_place(const Rect& rect, float pixels_per_point) {
    const Rect snapped{snap_to_pixel(rect.x0, pixels_per_point), snap_to_pixel(rect.y0, pixels_per_point),
                       snap_to_pixel(rect.x1, pixels_per_point), snap_to_pixel(rect.y1, pixels_per_point)};
    return CrispPlace{.rect = snapped,
                      .width = pixels(snapped.width(), pixels_per_point),
                      .height = pixels(snapped.height(), pixels_per_point)};
}

bool paint_image_crisp(const Painter& painter, ImageStore& store, const std::string& name, const Rect& rect,
                       Colour tint) {
    const CrispPlace place = crisp_place(rect, painter.pixels_per_point);
    // The store takes one side: 32 by 24 pixels asks for 32.
    const std::uint32_t side = std::max(place.width, place.height);
    if (side == 0 || side > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return false;
    // Noted before the texture is fetched, so the paint record has the image even if drawing then
    // fails.
    painter.note("image", place.rect, tint, name);
    const auto made = store.texture(name, static_cast<int>(side));
    if (!made || !painter.list) return false;
    painter.list->AddImage(made->id, ImVec2(place.rect.x0, place.rect.y0), ImVec2(place.rect.x1, place.rect.y1),
                           ImVec2(0, 0), ImVec2(1, 1), tint);
    return true;
}

}  // namespace harvel::ui::widgets
