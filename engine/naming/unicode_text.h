#pragma once
// Small UTF-8 text tools shared by file naming and checksum parsing. Texts
// are UTF-8 in std::string; a byte sequence that is not valid UTF-8 reads
// as U+FFFD wherever characters are looked at.

#include <cstddef>
#include <string>
#include <string_view>

#include "i18n/percent_escapes.h"
#include "i18n/text_case.h"

namespace harvel::engine {

struct Utf8Char {
    char32_t value;     // U+FFFD for an invalid sequence
    std::size_t size;   // bytes taken from the text, at least 1
};

// The character starting at byte `pos` (< text.size()).
Utf8Char utf8_char_at(std::string_view text, std::size_t pos);

bool is_white_space(char32_t c);  // Unicode White_Space
bool is_format_char(char32_t c);  // general category Cf
bool is_control_char(char32_t c); // U+0000-U+001F and U+007F-U+009F

std::string_view trim_white_space(std::string_view text);
std::string_view trim_end_white_space(std::string_view text);
// Removes trailing '.' and ' ' (and only those), in any mix.
std::string_view trim_end_dots_spaces(std::string_view text);

bool starts_with_white_space(std::string_view text);
bool has_white_space(std::string_view text);  // anywhere in it
bool ends_with_white_space(std::string_view text);

void append_utf8(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view text);
// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

using i18n::hex_digit_value;

// '%' followed by two hex digits becomes that byte; any other '%' stays.
std::string percent_decode(std::string_view text);

std::string ascii_lower(std::string_view text);
bool equals_ascii_nocase(std::string_view a, std::string_view b);
// Full Unicode lower case (root locale).
using i18n::unicode_lower;

}  // namespace harvel::engine
