/*
 * Walks the line's placed glyphs, reads each one's extents from its face at the line's pixel size,
 * and keeps the largest reach each way before turning pixels into points.
 */
#include "ui/text/ink_reach.h"

#include <hb.h>

#include <algorithm>

namespace harvel::ui::text {

InkReach body_reach(const LaidOutLine& line) {
    float above = 0, below = 0;
    for (const PlacedGlyph& glyph : line.glyphs) {
        if (!glyph.face) continue;
        hb_glyph_extents_t extents{};
        if (!hb_font_get_glyph_extents(glyph.face->shaping_font(line.pixel_size), glyph.glyph, &extents)) continue;
        if (extents.width == 0 || extents.height == 0) continue;  // a blank
        // A glyph raised by its mark positioning sits higher than the baseline.
        const float raised = line.ascent_px - glyph.y;
        const float top = static_cast<float>(extents.y_bearing) / 64.0f + raised;
        // HarfBuzz heights are negative, running down from the top: a bearing of 640 and a height
        // of -768 reach 10 pixels up and 2 down.
        const float bottom = static_cast<float>(-(extents.y_bearing + extents.height)) / 64.0f - raised;
        above = std::max(above, top);
        if (glyph.rtl) below = std::max(below, bottom);
    }
    return {above / line.pixels_per_point, below / line.pixels_per_point};
}

}  // namespace harvel::ui::text
