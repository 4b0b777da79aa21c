#pragma once
// The share ratio as the user types it ("1.5", "1,5") and as the settings
// keep it: in hundredths, from 1 (0.01) to 1,000,000 (10,000.00). A text
// that is no positive number keeps the usual goal of 2.00.

#include <cstdint>
#include <string>
#include <string_view>

namespace harvel::model {

inline constexpr std::uint32_t default_share_ratio = 200;
inline constexpr std::uint32_t largest_share_ratio = 1'000'000;

// Trimmed, a comma read as the decimal point; rounded to hundredths.
std::uint32_t parse_share_ratio(std::string_view text);
// A stored ratio with two decimals: 150 is "1.50"; 0 counts as 1.
std::string share_ratio_text(std::uint32_t hundredths);

}  // namespace harvel::model
