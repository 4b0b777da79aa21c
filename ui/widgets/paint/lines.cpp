/*
 * Draws straight edges as flat boxes, all ending in paint_raw_box. Positions that mirror are
 * reflected first, and the boxes are built from the results, so paint_box itself never mirrors.
 */
#include "ui/widgets/paint/lines.h"

#include <algorithm>

#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::widgets {

void paint_box(const Painter& painter, const Rect& rect, Colour colour) { paint_raw_box(painter, rect, colour); }

void paint_separator(const Painter& painter, float x1, float y1, float x2, float y2, Colour colour) {
    x1 = mirrored_column(x1);
    x2 = mirrored_column(x2);
    // Mirroring can swap the ends, hence min and max. Adding 1 turns inclusive corners into
    // exclusive edges: (10, 5) to (20, 5) fills 10 to 21 by 5 to 6.
    paint_box(painter, {std::min(x1, x2), y1, std::max(x1, x2) + 1, y2 + 1}, colour);
}

void paint_etched_line(const Painter& painter, float x, float y, float width) {
    const auto& palette = theme::active_palette();
    x = mirrored_span_start(x, width);
    paint_box(painter, {x, y, x + width - 1, y + 1}, palette.etch_shadow);
    // The shadow row stops one point short, leaving its last column to the light colour.
    paint_box(painter, {x + width - 1, y, x + width, y + 1}, palette.etch_light);
    paint_box(painter, {x, y + 1, x + width, y + 2}, palette.etch_light);
}

void group_frame(const Painter& painter, const Rect& rect, std::optional<FrameGap> gap) {
    const Colour line = theme::active_palette().group_line;
    const auto row = [&](float from, float to) {
        // A gap that reaches a side of the frame leaves an empty or inverted piece, which is
        // skipped.
        if (from < to) paint_box(painter, {from, rect.y0, to, rect.y0 + 1}, line);
    };
    if (gap) {
        const float a = mirrored_column(gap->first);
        const float b = mirrored_column(gap->last);
        row(rect.x0, std::min(a, b));
        // The gap's last column stays open, so the line resumes one further: a gap of 20 to 29
        // resumes at 30.
        row(std::max(a, b) + 1, rect.x1);
    } else {
        row(rect.x0, rect.x1);
    }
    paint_box(painter, {rect.x0, rect.y0, rect.x0 + 1, rect.y1}, line);
    paint_box(painter, {rect.x1 - 1, rect.y0, rect.x1, rect.y1}, line);
    paint_box(painter, {rect.x0, rect.y1 - 1, rect.x1, rect.y1}, line);
}

}  // namespace harvel::ui::widgets
