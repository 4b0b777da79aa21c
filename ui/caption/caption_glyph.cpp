/*
 * Paints one window button's glyph centred on a given point. caption_glyph asks caption_glyph_name
 * for the icon's name and tries the theme's icon first; the strokes run only when paint_theme_icon
 * returns false. The strokes' offsets are multiplied by the scale, while the stroke width is used
 * exactly as given, so the caller chooses the two separately.
 */
#include "ui/caption/caption_glyph.h"

#include <array>

#include "ui/iconset/theme_icon.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::caption {

using widgets::Point;

std::string_view caption_glyph_name(CaptionKind kind, bool maximized) {
    switch (kind) {
        case CaptionKind::close: return "ui-close";
        case CaptionKind::maximize: return maximized ? "ui-restore" : "ui-maximize";
        case CaptionKind::minimize: return "ui-minimize";
        case CaptionKind::hide: return "ui-to-tray";
    }
    // Reached only by a value outside the four kinds; the strokes in caption_glyph then paint
    // nothing.
    return "ui-close";
}

void caption_glyph(CaptionKind kind, const widgets::Painter& painter, float cx, float cy, Colour colour,
                   bool maximized, float scale, float stroke) {
    const float s = scale;
    // The icon's box is 16 * scale on each side, so at scale 1.5 it reaches 12 either way from the
    // centre.
    const float half = 8 * s;
    if (themeicons::paint_theme_icon(painter, caption_glyph_name(kind, maximized),
                                     {cx - half, cy - half, cx + half, cy + half}, colour))
        return;
    // Five points for four corners: the first is repeated so that the outline closes.
    const auto square = [&](float mx, float my, float side) {
        const float e = side / 2;
        const std::array<Point, 5> path{{{mx - e, my - e}, {mx + e, my - e}, {mx + e, my + e}, {mx - e, my + e},
                                         {mx - e, my - e}}};
        widgets::paint_polyline(painter, path, stroke, colour);
    };
    switch (kind) {
        case CaptionKind::close:
            widgets::paint_line(painter, {cx - 5 * s, cy - 5 * s}, {cx + 5 * s, cy + 5 * s}, stroke, colour);
            widgets::paint_line(painter, {cx - 5 * s, cy + 5 * s}, {cx + 5 * s, cy - 5 * s}, stroke, colour);
            return;
        case CaptionKind::maximize:
            if (!maximized) {
                square(cx, cy, 9 * s);
                return;
            }
            {
                // At scale 1 the front square spans cx - 5 to cx + 3 and cy - 3 to cy + 5. The
                // outline behind it stays open and stops half a unit short of that square at both
                // ends, so no line shows through the front.
                square(cx - s, cy + s, 8 * s);
                const std::array<Point, 5> back{{{cx - 1.5f * s, cy - 3.5f * s},
                                                 {cx - 1.5f * s, cy - 4.5f * s},
                                                 {cx + 4.5f * s, cy - 4.5f * s},
                                                 {cx + 4.5f * s, cy + 1.5f * s},
                                                 {cx + 3.5f * s, cy + 1.5f * s}}};
                widgets::paint_polyline(painter, back, stroke, colour);
            }
            return;
        case CaptionKind::minimize:
            widgets::paint_line(painter, {cx - 5 * s, cy + 0.5f * s}, {cx + 5 * s, cy + 0.5f * s}, stroke, colour);
            return;
        case CaptionKind::hide: {
            // Only x offsets take the sign of d; heights keep s, so the arrow flips sideways and
            // still points down.
            const float d = widgets::mirror_span() ? -s : s;
            widgets::paint_line(painter, {cx - 5 * d, cy + 0.5f * s}, {cx + d, cy + 0.5f * s}, stroke, colour);
            widgets::paint_line(painter, {cx + d, cy + 0.5f * s}, {cx + 4.5f * d, cy + 4 * s}, stroke, colour);
            std::array<Point, 3> head{{{cx + 4.5f * d, cy + 1.5f * s}, {cx + 4.5f * d, cy + 4.5f * s},
                                       {cx + 1.5f * d, cy + 4.5f * s}}};
            // Clockwise on screen either way round.
            if (d < 0) std::swap(head[0], head[2]);
            widgets::fill_convex(painter, head, colour);
            return;
        }
    }
}

}  // namespace harvel::ui::caption
