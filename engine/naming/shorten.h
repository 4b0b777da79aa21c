#pragma once
// Cutting names down to a length budget without breaking a character a
// reader sees as one (a letter and its accents, an emoji sequence).
// Lengths are `PathLimits::measure`: bytes, as Linux counts a name.

#include <cstddef>
#include <string>
#include <string_view>

namespace harvel::engine {

// At most `largest` long, cut at a grapheme-cluster boundary, preferably at
// the last white space when that keeps three quarters of the budget; ends
// without white space or dots. May be empty.
std::string cut_to_graphemes(std::string_view text, std::size_t largest);

// Cuts the stem and keeps a short extension, so "a...a.zip" stays a .zip.
std::string shorten_name(std::string_view name, std::size_t largest);

}  // namespace harvel::engine
