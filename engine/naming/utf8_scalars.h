#pragma once
// A UTF-8 text as its characters, for code that walks a text by character
// (a cursor, a wildcard match): invalid sequences read as U+FFFD, one per
// maximal invalid subpart, as `utf8_char_at` reads them.

#include <string>
#include <string_view>

namespace harvel::engine {

std::u32string utf8_scalars(std::string_view text);

}  // namespace harvel::engine
