#pragma once
// The numbers and letters a batch download fills into its pattern. The
// batch dialog checks the range and its size before asking for them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app {

// The largest "Wildcard size" a pattern takes.
inline constexpr std::uint32_t largest_wildcard_digits = 10;

// The "Wildcard size" field: a whole number up to the largest; 1 when it is
// empty, 0 or not a number.
std::uint32_t wildcard_digits(std::string_view field);
// From to To inclusive, zero-padded to the digits; longer numbers stay whole.
std::vector<std::string> batch_numbers(std::uint64_t from, std::uint64_t to, std::uint32_t digits);
// Every character from From to To inclusive, in code-point order.
std::vector<std::string> batch_letters(char32_t from, char32_t to);

}  // namespace harvel::app
