#pragma once
// One line of text shaped and ordered: ICU's bidi algorithm splits the text
// into runs in visual order under the paragraph direction (isolates
// honoured), each run is split where its font or script changes, and
// HarfBuzz shapes each piece with the text around it as context, so letters
// join across a change of font. Default-ignorable characters (isolates,
// joiners) never draw. Characters no font of the family has come back in
// `missing`, for the fallback chain.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/font_set.h"
#include "ui/text/glyph_pages.h"
#include "ui/text/glyph_mode.h"

namespace harvel::ui::text {

struct PlacedGlyph {
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    float x = 0;  // pen position in pixels from the line's left edge
    float y = 0;  // the baseline, in pixels from the line's top
    // Where a caret finds it: the first character of its cluster (counted
    // in Unicode scalar values of the line's text), the pen's span it
    // advances over in pixels, and its run's direction.
    std::uint32_t cluster = 0;
    float pen_left = 0;
    float pen_right = 0;
    bool rtl = false;
};

// Where each glyph of a line lands on the glyph pages, worked out once per
// pages generation: glyphs start on whole pixels, so a line's pen offsets
// and subpixel phases don't depend on where it is painted.
struct DrawnGlyph {
    float pen = 0;  // whole pixels from the line's left edge
    bool blank = true;
    GlyphSlot slot;
};
struct DrawnGlyphs {
    std::uint64_t generation = 0;
    std::vector<DrawnGlyph> glyphs;
};

struct LaidOutLine {
    std::vector<PlacedGlyph> glyphs;  // left to right as drawn
    float pixel_size = 0;
    float pixels_per_point = 1;
    bool smooth = false;
    float width_px = 0;
    float height_px = 0;
    float ascent_px = 0;  // the baseline's distance from the top
    std::vector<char32_t> missing;
    mutable DrawnGlyphs drawn;  // the window thread's, filled when painted

    float width() const { return width_px / pixels_per_point; }
    float height() const { return height_px / pixels_per_point; }
    // The first baseline's offset from the top in points; 0 with no glyph.
    float first_baseline() const { return glyphs.empty() ? 0.0f : ascent_px / pixels_per_point; }
};

inline constexpr float max_pixel_size = 1024;

struct LineRequest {
    std::string_view family;
    float pixel_size = 0;
    float pixels_per_point = 1;
    std::string_view text;
    bool rtl = false;
    GlyphMode mode;
    std::string_view language;  // the shaping language (HarfBuzz's)
};

LaidOutLine lay_out_line(const FontSet& fonts, const LineRequest& request);

}  // namespace harvel::ui::text
