/*
 * Reads a season and episode out of a title with one shared pattern whose two spellings fill
 * different groups.
 */
#include "app/feeds/episode.h"

#include <re2/re2.h>

#include <array>

#include "app/made/process_values.h"
#include "model/feeds/group_number.h"

namespace harvel::app::feeds {

std::optional<Episode> episode_of(std::string_view title) {
    const re2::RE2& pattern = episode_pattern();
    std::array<re2::StringPiece, 5> groups{};
    if (!pattern.Match(re2::StringPiece(title.data(), title.size()), 0, title.size(), re2::RE2::UNANCHORED,
                       groups.data(), static_cast<int>(groups.size()))) {
        return std::nullopt;
    }
    // Group 0 is the whole match; 1 and 2 belong to one spelling, 3 and 4 to the other. A pair
    // counts only if both numbers can be read, and no later place in the title is tried.
    for (const std::size_t first : {std::size_t{1}, std::size_t{3}}) {
        const auto season = model::rss::group_number(groups, first);
        const auto episode = model::rss::group_number(groups, first + 1);
        if (season && episode) return Episode{.season = *season, .episode = *episode};
    }
    return std::nullopt;
}

}  // namespace harvel::app::feeds
