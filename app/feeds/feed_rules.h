#pragma once
// Which download rule takes an article, and a finished fetch folded into
// its feed so that only articles new since the last fetch reach the rules.
// A rule takes an article at most once and an episode at most once; a
// feed's first good fetch only marks what it holds as seen, so adding a
// feed never downloads its backlog.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "app/feeds/feed_parser.h"
#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

// Whether the rule takes a title: its words or patterns, its record of
// taken episodes, its episode filter. An error is a pattern that does not
// compile or a filter that does not parse.
std::expected<bool, std::string> rule_matches(const model::rss::Rule& rule, std::string_view title);

struct FeedMatch {
    std::uint64_t rule_id = 0;
    model::rss::Article article;

    bool operator==(const FeedMatch&) const = default;
};

// The fetch's articles folded into the feed, then each new one with a
// torrent link handed to the rules in store order: the first enabled rule
// that reads the feed and takes the title takes it. None for a feed that
// is gone or had no good fetch before.
std::vector<FeedMatch> apply_fetch(model::rss::Store& store, std::uint64_t feed_id, const ParsedFeed& fetched,
                                   std::int64_t now);

}  // namespace harvel::app::feeds
