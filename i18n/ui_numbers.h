#pragma once
// Numbers as the interface shows them: plain digits, "." and no grouping in
// English, the number format of the interface language otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::i18n {

std::string format_decimal(double value, std::uint16_t fraction_digits);
// `fraction` × 100 with a percent sign.
std::string format_percent(double fraction, std::uint16_t fraction_digits);
std::string format_integer(std::uint64_t value);

// The digits 0-9 of `ascii` in the interface language's own digits, every
// other character kept: what a number field shows.
std::string ui_digits(std::string_view ascii);
// A date, a time or a year in the interface's digits, kept left to right
// inside a right-to-left line: how every date and time is shown.
std::string ui_digits_ltr(std::string_view ascii);
// Every decimal digit of any script as its ASCII digit, the rest kept: what
// a number field's typed text holds.
std::string ascii_digits(std::string_view text);
// The value of `c` when it is a decimal digit of any script (۳ and ٣ as 3).
std::optional<int> digit_value(char32_t c);

}  // namespace harvel::i18n
