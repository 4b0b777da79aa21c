/*
 * Reflects the column first, then paints one point-square from it, so only x changes under
 * mirroring.
 */
#include "ui/widgets/paint/points.h"

#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::widgets {

void fill_point(const Painter& painter, float x, float y, Colour colour) {
    const float column = mirrored_column(x);
    paint_raw_box(painter, Rect{column, y, column + 1, y + 1}, colour);
}

}  // namespace harvel::ui::widgets
