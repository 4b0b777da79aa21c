// Hex digits and %XX escapes, shared by every reader of escaped text (file
// addresses, user names in links, the engine's URL parsers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harvel::i18n {

// 0-15, or -1 for a character that is not a hex digit.
int hex_digit_value(char c);

// Every '%' followed by two hex digits becomes that byte. None when a '%' is
// not followed by two hex digits: a broken escape is never guessed at.
std::optional<std::string> percent_decode_strict(std::string_view text);

}  // namespace harvel::i18n
