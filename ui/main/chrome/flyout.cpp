#include "ui/main/chrome/flyout.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::chrome {

void paint_flyout(const widgets::Painter& painter, const widgets::Rect& rect) {
    const float radius = theme::current().sizes.radius_flyout;
    const theme::Palette& palette = theme::active_palette();
    widgets::fill_rect(painter, rect, palette.menu, radius);
    // The kit's strokes lie inside their rectangle (the path runs half a
    // point in), so the border never spills past the panel.
    const float outline = std::isnan(radius) ? 0.0f : std::clamp(std::round(radius), 0.0f, 255.0f);
    widgets::stroke_rect(painter, rect, 1, palette.menu_border, outline);
}

}  // namespace harvel::ui::chrome
