/*
 * Turns the typed episode filter into ranges and tests episodes against them. parse_episode_filter
 * splits and trims the text, and piece_range reads each piece into an EpisodeRange, either bounded
 * or open-ended. The first piece that fails ends the parse with an error, so a caller never gets
 * part of a filter.
 */
#include "model/feeds/episode_filter.h"

#include <fmt/format.h>

#include <limits>
#include <optional>

#include "engine/naming/unicode_text.h"
#include "i18n/text_pieces.h"
#include "i18n/whole_number.h"

namespace harvel::model::rss {
namespace {

std::optional<std::uint32_t> filter_number(std::string_view text) {
    const auto value = i18n::parse_whole_number(engine::trim_white_space(text));
    // A number beyond 32 bits is refused here; the cast below would wrap it into a different,
    // valid-looking one.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<EpisodeRange> piece_range(std::string_view piece) {
    const std::size_t x = piece.find_first_of("xX");
    // Without an "x", `x` is npos and substr takes the whole piece as the season.
    const auto season = filter_number(piece.substr(0, x));
    if (!season) return std::nullopt;
    // A lone season is read as if "1-" followed it: "3" becomes the open range from season 3,
    // episode 1.
    const std::string_view episodes = x == std::string_view::npos ? std::string_view("1-") : piece.substr(x + 1);
    const std::size_t dash = episodes.find('-');
    if (dash == std::string_view::npos) {
        const auto episode = filter_number(episodes);
        if (!episode) return std::nullopt;
        return EpisodeRange{true, *season, *episode, *episode};
    }
    const auto from = filter_number(episodes.substr(0, dash));
    if (!from) return std::nullopt;
    const std::string_view end = engine::trim_white_space(episodes.substr(dash + 1));
    if (end.empty()) return EpisodeRange{false, *season, *from, 0};
    const auto to = filter_number(end);
    if (!to || *to < *from) return std::nullopt;
    return EpisodeRange{true, *season, *from, *to};
}

}  // namespace

bool EpisodeRange::takes(std::uint32_t s, std::uint32_t e) const {
    if (bounded) return s == season && e >= from && e <= to;
    // For "2x3-", season 2 episode 3 and season 3 episode 1 are taken, season 2 episode 2 is not.
    return s > season || (s == season && e >= from);
}

std::expected<std::vector<EpisodeRange>, std::string> parse_episode_filter(std::string_view text) {
    std::vector<EpisodeRange> ranges;
    for (const std::string_view raw : i18n::split_at(text, ";")) {
        const std::string_view piece = engine::trim_white_space(raw);
        if (piece.empty()) continue;
        const auto range = piece_range(piece);
        if (!range) return std::unexpected(fmt::format("not an episode filter: {}", piece));
        ranges.push_back(*range);
    }
    return ranges;
}

std::string episode_key(std::uint32_t season, std::uint32_t episode) {
    return fmt::format("S{}E{}", season, episode);
}

}  // namespace harvel::model::rss
