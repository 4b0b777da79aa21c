#include "tools/hls/media_playlist.h"

#include <cmath>

#include "tools/hls/playlist_text.h"

namespace harvel::tools::hls {

std::optional<double> hls_media_duration(std::string_view text) {
    const auto lines = split_playlist_lines(text);
    if (!lines) return std::nullopt;
    if (text.find("#EXT-X-ENDLIST") == std::string_view::npos ||
        text.find("#EXT-X-STREAM-INF:") != std::string_view::npos || is_protected_playlist(text, *lines))
        return std::nullopt;
    constexpr std::string_view tag = "#EXTINF:";
    double total = 0;
    for (std::string_view line : *lines) {
        if (!line.starts_with(tag)) continue;
        const std::string_view rest = line.substr(tag.size());
        const Reading<double> duration = parse_decimal(rest.substr(0, rest.find(',')));
        if (duration.state != ReadState::Value || !(duration.value >= 0)) return std::nullopt;
        total += duration.value;
    }
    const double whole = std::trunc(total);
    if (!std::isfinite(whole) || !(whole >= 1)) return std::nullopt;
    return whole;
}

}  // namespace harvel::tools::hls
