// The feed store's own rule-side edits: feeds added from typed addresses,
// new rules, failed fetches, and episode filters as the user types them.

#include <gtest/gtest.h>

#include "model/feeds/episode_filter.h"
#include "model/feeds/feed_records.h"

namespace harvel::model {
namespace {

using rss::EpisodeRange;
using rss::Store;

// Checks how a store takes typed addresses, hands out ids and records failed fetches, and how
// episode filter text becomes ranges that take or reject an episode. Adding a feed and taking an
// id for a rule both advance next_id, so feeds and rules draw on one counter. Both add_feed and
// parse_episode_filter return a value or an error text, which this helper reduces to a string that
// is empty on success.
template <class T>
std::string refusal(const std::expected<T, std::string>& result) {
    return result ? "" : result.error();
}

TEST(feed_rules_store, FeedsAreAddedOncePerTypedAddress) {
    Store store;  // a file that left out next_id: ids start at 1 all the same
    EXPECT_EQ(store.add_feed("https://feeds.test/a.xml"), 1u);
    // Blanks and the line feed are trimmed before the comparison, so this finds the first feed and
    // returns its id.
    EXPECT_EQ(store.add_feed("  https://feeds.test/a.xml \n"), 1u);
    // The scheme is recognised in any case, but the address is stored as typed.
    EXPECT_EQ(store.add_feed("HTTP://feeds.test/b"), 2u);
    // Byte for byte: another spelling is another feed.
    EXPECT_EQ(store.add_feed("https://FEEDS.test/a.xml"), 3u);
    // Four additions gave three feeds: the repeated address used up no id.
    EXPECT_EQ(store.next_id, 4u);
    ASSERT_EQ(store.feeds.size(), 3u);
    EXPECT_EQ(store.feeds[1].url, "HTTP://feeds.test/b");
    EXPECT_FALSE(store.feeds[1].good);
    EXPECT_FALSE(store.feeds[1].fetched);
    // The error quotes the trimmed text, so a lone blank leaves nothing after the colon.
    const std::pair<const char*, const char*> refused[] = {
        {" ftp://feeds.test/a ", "not a web address: ftp://feeds.test/a"},
        {"feeds", "not a web address: feeds"},
        {" ", "not a web address: "},
        {"file:///etc/hostname", "not a web address: file:///etc/hostname"},
        {"magnet:?xt=urn:btih:1", "not a web address: magnet:?xt=urn:btih:1"},
    };
    for (const auto& [typed, error] : refused) EXPECT_EQ(refusal(store.add_feed(typed)), error) << typed;
    EXPECT_EQ(store.feeds.size(), 3u);
}

TEST(feed_rules_store, ANewRuleIsOnWithEverythingElseEmpty) {
    Store store = Store::empty();
    // take_id returns the current number and then steps on, so the rule gets 1 and the store is
    // left at 2.
    const rss::Rule rule = rss::Rule::create(store.take_id(), "shows");
    EXPECT_EQ(rule.id, 1u);
    EXPECT_EQ(store.next_id, 2u);
    rss::Rule expected;
    expected.id = 1;
    expected.name = "shows";
    expected.enabled = true;
    EXPECT_EQ(rule, expected);
}

TEST(feed_rules_store, AFailedFetchKeepsWhatTheFeedHad) {
    Store store = Store::empty();
    const std::uint64_t id = store.add_feed("https://feeds.test/a").value();
    // A reference into the vector, valid only while no feed is added or removed; fetch_failed
    // changes the feed in place.
    rss::Feed& feed = store.feeds[0];
    feed.good = true;
    feed.seen = {"a"};
    feed.articles = {{"a", "A", "magnet:?xt", "", "", std::nullopt}};
    // This has to be a copy, as a reference would change along with the feed and the comparisons
    // below would prove nothing.
    const rss::Feed before = feed;
    // The second failure replaces both the text and the time of the first.
    store.fetch_failed(id, "the server answered 404", 70);
    store.fetch_failed(id, "connection refused", 80);
    EXPECT_EQ(feed.error, "connection refused");
    EXPECT_EQ(feed.fetched, 80);
    EXPECT_EQ(feed.good, before.good);
    EXPECT_EQ(feed.seen, before.seen);
    EXPECT_EQ(feed.articles, before.articles);
    store.fetch_failed(99, "gone", 90);  // no such feed: nothing
    EXPECT_EQ(store.feeds.size(), 1u);
}

TEST(feed_rules_store, EpisodeFilters) {
    using Ranges = std::vector<EpisodeRange>;
    struct Case {
        const char* text;
        Ranges ranges;
        const char* error;
    };
    // A range holds whether it is closed, the season, and the first and last episode. "1x5-8"
    // gives {true, 1, 5, 8}; "2x1-" is open, with 0 as its last, and a bare "3" reads like "3x1-".
    // Empty parts between semicolons are skipped, but one bad part refuses the whole filter, and
    // the error names just that part, trimmed. Backward ranges such as 8-5 are refused too.
    const Case cases[] = {
        {"1x2", {{true, 1, 2, 2}}, ""},
        {"1x5-8", {{true, 1, 5, 8}}, ""},
        {"2x1-", {{false, 2, 1, 0}}, ""},
        {"3", {{false, 3, 1, 0}}, ""},
        {" 1X2 ; 1x5 - 8 ;2x+3- ;", {{true, 1, 2, 2}, {true, 1, 5, 8}, {false, 2, 3, 0}}, ""},
        {"1x2;", {{true, 1, 2, 2}}, ""},
        {";;", {}, ""},
        {"", {}, ""},
        {"1x8-5", {}, "not an episode filter: 1x8-5"},
        {"1x2; s1e2 ;3", {}, "not an episode filter: s1e2"},
        {"x2", {}, "not an episode filter: x2"},
        {"1x", {}, "not an episode filter: 1x"},
        {"1x-3", {}, "not an episode filter: 1x-3"},
        {"4294967296x1", {}, "not an episode filter: 4294967296x1"},
        {"4294967295x1", {{true, 4294967295u, 1, 1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = rss::parse_episode_filter(c.text);
        // True when the expected error is not empty: this reads the first character of the text.
        if (*c.error) {
            EXPECT_EQ(refusal(parsed), c.error);
        } else {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(*parsed, c.ranges);
        }
    }
}

TEST(feed_rules_store, WhatARangeTakes) {
    // Both ends count, and only within season 1: episode 8 is taken, episode 6 of season 2 is not.
    const EpisodeRange closed{true, 1, 5, 8};
    // Takes season 2 from episode 3 on and later seasons whole, so (5, 1) passes although 1 is
    // below 3, while (1, 99) does not. The 0 is no upper bound.
    const EpisodeRange open{false, 2, 3, 0};
    EXPECT_FALSE(closed.takes(1, 4));
    EXPECT_TRUE(closed.takes(1, 6));
    EXPECT_TRUE(closed.takes(1, 8));
    EXPECT_FALSE(closed.takes(2, 6));
    EXPECT_FALSE(open.takes(2, 2));
    EXPECT_TRUE(open.takes(2, 3));
    EXPECT_TRUE(open.takes(5, 1));
    EXPECT_FALSE(open.takes(1, 99));
}

}  // namespace
}  // namespace harvel::model
