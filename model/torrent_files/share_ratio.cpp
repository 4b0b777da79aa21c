// Reading a typed share ratio; see share_ratio.h.

#include "model/torrent_files/share_ratio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/naming/unicode_text.h"

namespace harvel::model {

std::optional<std::uint32_t> parse_share_ratio(std::string_view text) {
    std::string number(engine::trim_white_space(text));
    std::ranges::replace(number, ',', '.');
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error != std::errc() || stop != end || number.empty()) return std::nullopt;
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    // std::round rounds halves away from zero; clamping before the cast
    // keeps a huge ratio from overflowing it.
    const double hundredths = std::min(std::round(value * 100), double{most_share_ratio});
    return std::max(static_cast<std::uint32_t>(hundredths), least_share_ratio);
}

}  // namespace harvel::model
