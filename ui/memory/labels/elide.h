#pragma once
// The cut rule of one-line texts, over a measure of the font: `elide`
// keeps the longest start that fits, the isolates it cut through closed,
// with "..." after it (inside the isolate a whole text stands in). A text that fits
// is measured once and returned; one that doesn't is measured about
// log2(n) + 1 more times (a halving search over its characters).

#include <string>
#include <string_view>
#include <vector>

#include "ui/text/caption_widths.h"

namespace harvel::ui::memory::winui {

using text::MeasureText;

inline constexpr std::string_view cut_mark = "...";  // three full stops, not the ellipsis

// Byte offsets of each character's start (Unicode scalar values), and the
// text's size last.
std::vector<std::size_t> character_starts(std::string_view text);
std::size_t character_count(std::string_view text);

std::string elide(const MeasureText& measure, std::string_view text, float maximum);
// Line breaks as single spaces: "\r\n" first, then each '\n' and '\r'.
std::string one_line(std::string_view text);

}  // namespace harvel::ui::memory::winui
