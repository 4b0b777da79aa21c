#pragma once
// A field's text in the two forms the editor meets: the caller's UTF-8
// string and the Unicode scalar values carets count. Invalid UTF-8 reads as
// U+FFFD, one per bad byte run, so a caret never lands inside a sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace harvel::ui::edit {

std::u32string to_scalars(std::string_view text);
std::string to_utf8(std::u32string_view text);
// Characters (scalar values) in the text.
std::size_t scalar_count(std::string_view text);
// The byte where character `index` starts; the text's size past its end.
std::size_t byte_offset(std::string_view text, std::size_t index);

}  // namespace harvel::ui::edit
