#pragma once
// A download rule's episode filter as the user types it: pieces split by
// ";", each a season with an episode, a closed range or an open one
// ("1x2", "1x5-8", "2x1-"), or a season alone, which is that season from
// its first episode on. An open range goes on into every later season.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::model::rss {

struct EpisodeRange {
    bool bounded = false;  // one episode or a closed range; else open
    std::uint32_t season = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;  // only for a bounded range

    // Whether the range takes episode `episode` of season `season`.
    bool takes(std::uint32_t season, std::uint32_t episode) const;

    bool operator==(const EpisodeRange&) const = default;
};

// The ranges in text order; empty pieces add nothing. A bad number or a
// range that ends before it starts: "not an episode filter: {piece}".
std::expected<std::vector<EpisodeRange>, std::string> parse_episode_filter(std::string_view text);

// "S1E2": what a rule's `done` list records of a taken episode.
std::string episode_key(std::uint32_t season, std::uint32_t episode);

}  // namespace harvel::model::rss
