/*
 * Supplies the bitmaps for the bar's arrows and thumb ends, and the arithmetic that turns a bitmap
 * value into a tinted colour. A painter takes a value, passes it through coverage_of and gives the
 * result to at_coverage.
 */
#include "ui/scroll/bar/bar_glyphs.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::scroll {

const ArrowGlyph& arrow_glyph() {
    static constexpr ArrowGlyph glyph{{
        {23, 23, 47, 134, 134, 47, 23, 23},
        {23, 27, 129, 149, 149, 129, 27, 23},
        {23, 92, 149, 149, 149, 149, 92, 23},
        {54, 149, 149, 149, 149, 149, 149, 54},
        {133, 149, 149, 149, 149, 149, 149, 133},
        {127, 149, 149, 149, 149, 149, 149, 128},
    }};
    return glyph;
}

const ThumbCap& thumb_cap() {
    static constexpr ThumbCap cap{{
        {23, 86, 141, 141, 94, 23},
        {94, 149, 149, 149, 149, 85},
        {141, 149, 149, 149, 149, 141},
        {149, 149, 149, 149, 149, 149},
    }};
    return cap;
}

// For example, 86 gives 63 / 126 = 0.5.
float coverage_of(std::uint8_t value) { return std::clamp((static_cast<float>(value) - 23.0f) / 126.0f, 0.0f, 1.0f); }

theme::Colour at_coverage(theme::Colour colour, float coverage) {
    theme::Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is taken out and scaled alone, so nothing carries into its neighbour. At
        // coverage 0.5, a byte of 255 becomes 128.
        const float byte = static_cast<float>((colour >> shift) & 0xFFu);
        const float scaled = std::clamp(byte * coverage + 0.5f, 0.0f, 255.0f);
        out |= static_cast<theme::Colour>(scaled) << shift;
    }
    return out;
}

}  // namespace harvel::ui::scroll
