/*
 * Draws small marks from fixed point offsets, with colours and some sizes from the current theme.
 * Each mark settles its mirrored position first and then calls the painter's primitives.
 */
#include "ui/widgets/paint/marks.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::widgets {
namespace {

constexpr float mixed_check_size = 13;
constexpr float chevron_zone = 20;

}  // namespace

void paint_mixed_check(const Painter& painter, float x, float y) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    const float left = mirrored_span_start(x, mixed_check_size);
    const float right = left + mixed_check_size;
    fill_rect(painter, {left, y, right, y + mixed_check_size}, palette.check_on, theme.sizes.radius_check);
    // Centres the dash in a whole point row, even for a fractional y: 10 gives 16.5 and 10.6 gives
    // 17.5.
    const float ym = std::floor(y + 6.5f) + 0.5f;
    paint_line(painter, {left + 3, ym}, {right - 3, ym}, 1.4f, palette.check_mark);
}

void paint_expander(const Painter& painter, float x, float y, bool open, bool mirrored) {
    Point corners[3] = {};
    if (open)
        corners[0] = {x, y}, corners[1] = {x + 8, y}, corners[2] = {x + 4, y + 5};
    else
        corners[0] = {x + 2, y - 1}, corners[1] = {x + 7, y + 3.5f}, corners[2] = {x + 2, y + 8};
    // Both are needed: the caller's wish and an active mirror frame.
    if (mirrored && mirror_span()) {
        for (Point& p : corners) p.x = mirrored_point(p.x);
        // Reflected, the corners run the other way round: put them back in
        // clockwise order for the fill's fringe.
        std::swap(corners[0], corners[2]);
    }
    fill_convex(painter, corners, theme::active_palette().text_muted);
}

void paint_chevron(const Painter& painter, const Rect& control) {
    const theme::Theme& theme = theme::current();
    // Start of the arrow zone. For a control from 0 to 100 it is 80, with the tip at 90; mirrored
    // it is 1, with the tip at 11. The arrow is symmetric, so moving it is enough.
    const float a = mirror_span() ? control.x0 + 1 : control.x1 - chevron_zone;
    const Point arrow[] = {{a + 6, control.y0 + 8.5f}, {a + 10, control.y0 + 12.5f}, {a + 14, control.y0 + 8.5f}};
    paint_polyline(painter, arrow, theme.sizes.chevron_width, theme::active_palette(theme).combo_chevron);
}

}  // namespace harvel::ui::widgets
