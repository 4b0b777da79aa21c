#pragma once
// Smooth and Classic text. Smooth: light hinting, fractional sizes and
// advances, coverage corrected with gamma 1.8. Classic: whole-point sizes,
// full hinting, advances rounded to whole pixels, coverage as rasterised.

#include <cstdint>
#include <string_view>

namespace harvel::ui::text {

struct GlyphMode {
    bool smooth = false;

    float gamma() const { return smooth ? 1.8f : 1.0f; }
    // The size glyphs are shaped and rasterised at, in pixels.
    float pixel_size(float points, float pixels_per_point) const;
};

// The key the glyph engine is built for: the interface language's CJK group,
// plus 2 for smooth text, plus 1 for a right-to-left interface. Glyph pages
// made under another key are dropped.
std::uint64_t text_path_key(std::string_view language, bool smooth, bool rtl);

}  // namespace harvel::ui::text
