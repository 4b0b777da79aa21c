#include "model/torrent_options/share_ratio.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/naming/unicode_text.h"

namespace harvel::model {

std::uint32_t parse_share_ratio(std::string_view text) {
    std::string number(engine::trim_white_space(text));
    std::ranges::replace(number, ',', '.');
    double value = 0;
    const char* end = number.data() + number.size();
    const auto read = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    if (number.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value) || value <= 0) {
        return default_share_ratio;
    }
    const double hundredths = std::round(value * 100);
    if (hundredths >= largest_share_ratio) return largest_share_ratio;
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(hundredths), 1);
}

std::string share_ratio_text(std::uint32_t hundredths) {
    const std::uint32_t kept = std::max<std::uint32_t>(hundredths, 1);
    const std::uint32_t cents = kept % 100;
    return std::to_string(kept / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

}  // namespace harvel::model
