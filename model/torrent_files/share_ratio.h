#pragma once
// The share ratio typed in the torrent settings, kept in hundredths: "1,5"
// and "1.5" are 150. A comma reads as the decimal point whatever the
// locale; the number is read without the locale too.

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::model {

// The fewest and most hundredths a ratio holds: 0.01 and 10000.00.
inline constexpr std::uint32_t least_share_ratio = 1;
inline constexpr std::uint32_t most_share_ratio = 1'000'000;

// None for a text that is not a number, or is zero, negative, infinite or
// not a number; otherwise the hundredths rounded half away from zero,
// within least_share_ratio..most_share_ratio.
std::optional<std::uint32_t> parse_share_ratio(std::string_view text);

}  // namespace harvel::model
