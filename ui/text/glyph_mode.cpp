#include "ui/text/glyph_mode.h"

#include <cmath>

#include "ui/text/font_tables.h"

namespace harvel::ui::text {

float GlyphMode::pixel_size(float points, float pixels_per_point) const {
    if (smooth) return points * pixels_per_point;
    // Full hinting fits outlines to whole pixels per em.
    return std::round(std::round(points) * pixels_per_point);
}

std::uint64_t text_path_key(std::string_view language, bool smooth, bool rtl) {
    return language_group(language) + (smooth ? 2u : 0u) + (rtl ? 1u : 0u);
}

}  // namespace harvel::ui::text
