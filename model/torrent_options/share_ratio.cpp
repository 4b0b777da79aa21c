/*
 * Falls back to the default goal when parse_share_ratio refuses a text, and writes stored
 * hundredths back as text.
 */
#include "model/torrent_options/share_ratio.h"

#include <algorithm>

namespace harvel::model {

std::uint32_t share_ratio_or_default(std::string_view text) {
    return parse_share_ratio(text).value_or(default_share_ratio);
}

std::string share_ratio_text(std::uint32_t hundredths) {
    const std::uint32_t kept = std::max<std::uint32_t>(hundredths, least_share_ratio);
    // A single-digit remainder needs its zero: 205 gives 2, ".0" and 5, so "2.05", not "2.5".
    const std::uint32_t cents = kept % 100;
    return std::to_string(kept / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

}  // namespace harvel::model
