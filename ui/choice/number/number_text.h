#pragma once
// The arithmetic of number boxes on the caller's decimal text: reading it
// (an optional leading sign, digits only, 64 bits at most), whether it is a
// valid value in range, the digit limit of a maximum and steps that
// saturate instead of wrapping, so a value near 2^64 never turns small.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::ui::choice::winui {

// The digits of `text` after one leading '+' as a value; none for an empty
// or lone sign, another character or more than 64 bits.
std::optional<std::uint64_t> read_unsigned(std::string_view text);
// Empty, a lone sign or anything unreadable is the minimum; then clamped.
std::uint64_t parse_clamped(std::string_view text, std::uint64_t minimum, std::uint64_t maximum);
bool valid_number(std::string_view text, std::uint64_t minimum, std::uint64_t maximum);
// Decimal digits of the maximum: 1 for 0 to 9, 5 for 65,535.
std::size_t digit_limit(std::uint64_t maximum);
// value + step, saturating at 0 and 2^64 − 1, then clamped to the range.
std::uint64_t stepped(std::uint64_t value, std::int64_t step, std::uint64_t minimum, std::uint64_t maximum);
// Every character but '0'–'9' removed, then cut to `limit` characters.
void keep_digits(std::string& text, std::size_t limit);

}  // namespace harvel::ui::choice::winui
