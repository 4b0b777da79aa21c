#pragma once
// Which download rule takes an article, and a finished fetch folded into
// its feed so that only articles new since the last fetch reach the rules.
// A rule takes an article at most once and an episode at most once; a
// feed's first good fetch only marks what it holds as seen, so adding a
// feed never downloads its backlog. The folding is the window thread's;
// the matching is a job's (rule_matching.h).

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

// The fetch's articles folded into the feed; the new ones with a torrent
// link, in document order, for the rules. None for a feed that is gone or
// had no good fetch before.
std::vector<model::rss::Article> fold_fetch(model::rss::Store& store, std::uint64_t feed_id,
                                            const ParsedFeed& fetched, std::int64_t now);

// The rules a feed's new articles go to: enabled and reading it, in store
// order.
std::vector<model::rss::Rule> rules_reading(const model::rss::Store& store, std::uint64_t feed_id);

// Each article to the first of the rules that takes its title; a rule
// takes an episode once (`rules` are copies, whose taken episodes grow as
// they take). Pure: a job on the blocking pool runs it.
std::vector<FeedMatch> match_articles(const std::vector<model::rss::Article>& articles,
                                      std::vector<model::rss::Rule> rules);

// The matches into the store, each taking rule recording its episodes;
// false, and nothing changed, when the feed's rules no longer stand as they
// were asked with (edited, deleted, or an episode taken meanwhile), which
// asks for a matching against them as they are now.
bool take_matches(model::rss::Store& store, std::uint64_t feed_id, const std::vector<model::rss::Rule>& asked,
                  const std::vector<FeedMatch>& matches);

}  // namespace harvel::app::feeds
