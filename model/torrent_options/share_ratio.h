#pragma once
// The share ratio as the settings keep it, in hundredths (see
// model/torrent_files/share_ratio.h for reading a typed one), and the goal
// a typed text that is no positive number keeps.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/torrent_files/share_ratio.h"

namespace harvel::model {

inline constexpr std::uint32_t default_share_ratio = 200;

// The typed ratio, or the usual goal of 2.00 when it is no positive number.
std::uint32_t share_ratio_or_default(std::string_view text);
// A stored ratio with two decimals: 150 is "1.50"; 0 counts as 1.
std::string share_ratio_text(std::uint32_t hundredths);

}  // namespace harvel::model
