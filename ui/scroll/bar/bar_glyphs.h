#pragma once
// The scroll bar's small shapes as coverage bitmaps, one value per point:
// the arrow (6 rows of 8, row 0 the tip) and the thin look's thumb cap
// (4 rows of 6, row 0 the outermost). A value v covers (v − 23) / 126 of
// its point, clamped to 0 … 1: 23 is nothing drawn, 149 and more is full.
// A colour at a coverage has each of its four premultiplied bytes scaled.

#include <array>
#include <cstdint>

#include "ui/theme/colour.h"

namespace harvel::ui::scroll {

using ArrowGlyph = std::array<std::array<std::uint8_t, 8>, 6>;
using ThumbCap = std::array<std::array<std::uint8_t, 6>, 4>;

const ArrowGlyph& arrow_glyph();
const ThumbCap& thumb_cap();

// The coverage of a bitmap value.
float coverage_of(std::uint8_t value);
// Each byte × coverage + 0.5, clamped to 0 … 255, cut to a whole number.
theme::Colour at_coverage(theme::Colour colour, float coverage);

// The thin look's line ends.
inline constexpr float thin_end_coverage = 110.0f / 126.0f;

}  // namespace harvel::ui::scroll
