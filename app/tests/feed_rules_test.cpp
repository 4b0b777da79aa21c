// Which rule takes an article: words, wildcards, patterns, taken episodes
// and episode filters; fetches folded into a feed so that only new
// articles reach the rules, in store order, once; and a matching job's
// answer taken only while the rules stand as they were asked with, each
// version matched once.

#include "app/feeds/feed_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/feeds/rule_matching.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Article;
using model::rss::Rule;
using model::rss::Store;

// Shorthand for the tables below. The defaults give a rule with no excluded words, no episode
// filter and plain words instead of patterns.
Rule rule(std::uint64_t id, std::string must, std::string must_not = "", std::string episodes = "",
          bool regex = false) {
    Rule made = Rule::create(id, "rule " + std::to_string(id));
    made.must = std::move(must);
    made.must_not = std::move(must_not);
    made.episodes = std::move(episodes);
    made.regex = regex;
    return made;
}

TEST(feed_rules, WhichTitlesARuleTakes) {
    struct Case {
        Rule rule;
        const char* title;
        bool taken;
    };
    Rule done = rule(1, "show");
    // The form without leading zeros, which has to match the S01E02 of the titles below.
    done.done = {"S1E2"};
    // No words, or blanks alone, take any title, while a lone "|" takes none. The filter 1x5-8
    // means episodes 5 to 8 of season 1, so S01E06 passes and 2x01 does not. An open range such as
    // 2x3- runs on into later seasons, so S05E01 passes. A filter of bare semicolons takes
    // nothing. Patterns ignore case, may match anywhere unless anchored, and the `regex` flag
    // covers `must_not` as well.
    const Case cases[] = {
        {rule(1, "720p|1080p show"), "Show S01E01 720p", true},
        {rule(1, "720p|1080p show"), "The Show 1080p", true},
        {rule(1, "720p|1080p show"), "Show 480p", false},
        {rule(1, "s01e0?"), "Show.S01E05.mkv", true},
        {rule(1, "show*720"), "the show - 720p", true},
        {rule(1, "show", "cam"), "Show S01E01 CAM", false},
        {rule(1, ""), "Anything", true},
        {rule(1, "  "), "Anything", true},
        {rule(1, "|"), "Anything", false},
        // Full Unicode lower case on the title: "İ" lowers to "i̇".
        {rule(1, "\u0130stanbul"), "\u0130STANBUL 2023", true},
        {rule(1, "", "", "1x5-8"), "Show S01E04", false},
        {rule(1, "", "", "1x5-8"), "Show S01E06", true},
        {rule(1, "", "", "1x5-8"), "Show 2x01", false},
        {rule(1, "", "", "2x3-"), "Show S02E02", false},
        {rule(1, "", "", "2x3-"), "Show S05E01", true},
        {rule(1, "", "", "1x2;"), "Show S01E02", true},
        {rule(1, "", "", ";;"), "Show S01E02", false},
        {rule(1, "", "", ""), "Film 1080p", true},
        {rule(1, "", "", "1"), "Film 1080p", false},
        {done, "Show S01E02 1080p", false},
        {done, "Show S01E03 1080p", true},
        {rule(1, "s0[12]e\\d+", "", "", true), "SHOW.S02E07", true},
        {rule(1, "show", "cam|ts", "", true), "Show TS", false},
        {rule(1, "^show$", "", "", true), "the show", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule.must) + " / " + c.rule.must_not + " / " + c.rule.episodes + " on " + c.title);
        const auto taken = rule_matches(c.rule, c.title);
        // Stops this test at an error, because the next line reads the value, and an error result
        // has none.
        ASSERT_TRUE(taken) << taken.error();
        EXPECT_EQ(*taken, c.taken);
    }
}

TEST(feed_rules, ABadPatternOrFilterIsTheRulesError) {
    struct Case {
        Rule rule;
        const char* error;
    };
    // A pattern that does not compile gives the reason followed by the pattern itself. The third
    // one is correct syntax, but 20 times 20 copies of a large Unicode class go past the size
    // limit of 1 MiB. The last filter is refused because its range runs backwards, from 9 to 2.
    const Case cases[] = {
        {rule(1, "(show", "", "", true), "missing ): (show"},
        // `must_not` is compiled even when `must` does not match.
        {rule(1, "nothing", "[x", "", true), "missing ]: [x"},
        {rule(1, "(\\pL{20}){20}", "", "", true), "Compiled regex exceeds size limit of 1048576 bytes."},
        {rule(1, "show", "", "1x9-2"), "not an episode filter: 1x9-2"},
    };
    for (const Case& c : cases) {
        const auto taken = rule_matches(c.rule, "show S01E01");
        ASSERT_FALSE(taken);
        EXPECT_EQ(taken.error(), c.error);
    }
}

// The default link makes an article that rules can take. Passing an empty one gives an article
// that is marked seen but never matched.
Article item(std::string id, std::string title, std::string torrent = "magnet:?xt=urn:btih:1") {
    return Article{std::move(id), std::move(title), std::move(torrent), "", "", std::nullopt};
}

ParsedFeed fetched(std::vector<Article> articles, std::string title = "Shows") {
    return ParsedFeed{std::move(title), std::move(articles)};
}

// A fetch as the feed step handles it: folded, matched as the job matches,
// taken into the store.
std::vector<FeedMatch> apply_fetch(Store& store, std::uint64_t feed_id, const ParsedFeed& fetched,
                                   std::int64_t now) {
    // Folding comes first: it marks the articles seen and returns those that are new. The rules
    // are then copied, and take_matches() compares that copy with the store before it changes
    // anything. Nothing runs in between here, so the answer must be accepted.
    const std::vector<Article> fresh = fold_fetch(store, feed_id, fetched, now);
    const std::vector<Rule> asked = rules_reading(store, feed_id);
    std::vector<FeedMatch> matches = match_articles(fresh, asked);
    EXPECT_TRUE(take_matches(store, feed_id, asked, matches));
    return matches;
}

// Writes each match as rule id and article id, so "7:c" says that rule 7 took article c.
std::vector<std::string> taken_ids(const std::vector<FeedMatch>& matches) {
    std::vector<std::string> ids;
    for (const FeedMatch& match : matches) ids.push_back(std::to_string(match.rule_id) + ":" + match.article.id);
    return ids;
}

class feed_rules_fetches : public ::testing::Test {
protected:
    Store store = Store::empty();
    std::uint64_t feed = store.add_feed("https://feeds.test/shows").value();
    std::int64_t now = 1000;

    std::vector<std::string> fetch(std::vector<Article> articles) {
        // Each fetch happens 300 seconds after the last, and the raised value is the one passed
        // on, so `now` afterwards equals the feed's `fetched`.
        return taken_ids(apply_fetch(store, feed, fetched(std::move(articles)), now += 300));
    }
};

TEST_F(feed_rules_fetches, TheFirstGoodFetchOnlyMarksWhatTheFeedHolds) {
    store.rules.push_back(rule(7, "show"));
    EXPECT_EQ(fetch({item("a", "Show S01E01"), item("b", "Show S01E02")}), std::vector<std::string>{});
    // A reference into the store, so the expectations after later fetches see the feed as it has
    // become. It stays valid because no feed is added in this test.
    const model::rss::Feed& kept = store.feeds[0];
    EXPECT_TRUE(kept.good);
    EXPECT_EQ(kept.title, "Shows");
    EXPECT_EQ(kept.seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fetch({item("c", "Show S01E03"), item("a", "Show S01E01"), item("b", "Show S01E02")}),
              std::vector<std::string>{"7:c"});
    // The ids follow the order of the latest document, with the new article first, and not the
    // order in which they were first seen.
    EXPECT_EQ(kept.seen, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(kept.fetched, now);
    // The same document again brings nothing.
    EXPECT_EQ(fetch({item("c", "Show S01E03")}), std::vector<std::string>{});
    // Articles the last fetch left out stay behind the fetched ones.
    EXPECT_EQ(kept.articles.size(), 3u);
    EXPECT_EQ(kept.articles[0].id, "c");
}

TEST_F(feed_rules_fetches, RulesTakeNewArticlesInStoreOrderOncePerEpisode) {
    // An empty first fetch uses up the priming, so the articles of the next one count as new.
    EXPECT_EQ(fetch({}), std::vector<std::string>{});
    Rule off = rule(1, "show");
    off.enabled = false;
    Rule other_feed = rule(2, "show");
    other_feed.feeds = {feed + 100};
    Rule broken = rule(3, "(", "", "", true);
    store.rules = {off, other_feed, broken, rule(4, "720p"), rule(5, "show")};
    // Rules 1 to 3 drop out: switched off, reading another feed, and broken, which does not hold
    // up the rules behind it. Article a goes to rule 4, the first that fits, so rule 5 has not had
    // S1E2 yet and takes b. It then takes c, skips d, which has no link, and skips e, because b
    // already gave it S1E2 within this same fetch.
    EXPECT_EQ(fetch({item("a", "Show S01E02 720p"), item("b", "Show S01E02 1080p"), item("c", "Show S01E03"),
                     item("d", "Show S01E04", ""), item("e", "Show S01E02 480p")}),
              (std::vector<std::string>{"4:a", "5:b", "5:c"}));
    EXPECT_EQ(store.rules[3].done, std::vector<std::string>{"S1E2"});
    EXPECT_EQ(store.rules[4].done, (std::vector<std::string>{"S1E2", "S1E3"}));
    // The article without a link was marked seen all the same.
    EXPECT_EQ(store.feeds[0].seen.front(), "a");
    EXPECT_EQ(store.feeds[0].seen.size(), 5u);
}

TEST_F(feed_rules_fetches, AFailureBetweenGoodFetchesKeepsTheArticlesUntilTheNextOne) {
    fetch({item("a", "A")});
    store.fetch_failed(feed, "the server answered 500", now += 300);
    EXPECT_EQ(store.feeds[0].error, "the server answered 500");
    EXPECT_EQ(store.feeds[0].articles.size(), 1u);
    // The failure does not undo the first good fetch. If it did, the next one would prime again
    // and rule 9 would never get article b.
    EXPECT_TRUE(store.feeds[0].good);
    store.rules.push_back(rule(9, ""));
    EXPECT_EQ(fetch({item("b", "B"), item("a", "A")}), std::vector<std::string>{"9:b"});
    EXPECT_FALSE(store.feeds[0].error);
}

TEST_F(feed_rules_fetches, WhatAFeedKeepsIsBounded) {
    std::vector<Article> many;
    // 1200 articles with one title stay apart by their ids. The feed keeps 1000 ids and 200
    // articles, counted from the top of the document, so id0 is still in front.
    for (int i = 0; i < 1200; ++i) many.push_back(item("id" + std::to_string(i), "t"));
    fetch(many);
    EXPECT_EQ(store.feeds[0].seen.size(), 1000u);
    EXPECT_EQ(store.feeds[0].articles.size(), 200u);
    EXPECT_EQ(store.feeds[0].seen.front(), "id0");
    // An empty title leaves the feed's own in place; a gone feed takes nothing.
    apply_fetch(store, feed, fetched({}, "  "), now);
    EXPECT_EQ(store.feeds[0].title, "Shows");
    EXPECT_EQ(apply_fetch(store, feed + 1, fetched({item("x", "x")}), now), std::vector<FeedMatch>{});
}

TEST_F(feed_rules_fetches, AnAnswerWhoseRulesChangedMeanwhileIsAskedAgain) {
    fetch({});
    struct Case {
        const char* what;
        std::function<void(Store&)> change;
        std::vector<std::string> taken;  // asked again, against the rules as they are now
    };
    // After each of the first four changes rule 5 can no longer take the article, so rule 6, whose
    // empty words take any title, gets it when asked again. With no change, rule 5 comes first and
    // keeps it.
    const Case cases[] = {
        {"the rule deleted", [](Store& s) { s.rules.erase(s.rules.begin()); }, {"6:a"}},
        {"its words edited", [](Store& s) { s.rules[0].must = "1080p"; }, {"6:a"}},
        {"switched off", [](Store& s) { s.rules[0].enabled = false; }, {"6:a"}},
        {"the episode taken by another feed", [](Store& s) { s.rules[0].done.push_back("S2E1"); }, {"6:a"}},
        {"nothing", [](Store&) {}, {"5:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.rules = {rule(5, "show"), rule(6, "")};
        // Lets article a count as new in each round. The feed itself stays good, so the fetch does
        // not prime again.
        store.feeds[0].seen.clear();
        const std::vector<Article> fresh = fold_fetch(store, feed, fetched({item("a", "Show S02E01")}), now += 300);
        const std::vector<Rule> asked = rules_reading(store, feed);
        const std::vector<FeedMatch> answer = match_articles(fresh, asked);
        c.change(store);
        // A copy of the whole store, so that a refused answer which had already changed part of
        // it, such as a `done` list, would be noticed.
        const Store before = store;
        const bool taken = take_matches(store, feed, asked, answer);
        EXPECT_EQ(taken, std::string_view(c.what) == "nothing");
        if (!taken) {
            EXPECT_EQ(store, before) << "a stale answer changes nothing";
            const std::vector<Rule> now_reading = rules_reading(store, feed);
            // Matches the same `fresh` articles once more. Folding the document again would give
            // none, since they were marked seen the first time.
            const std::vector<FeedMatch> again = match_articles(fresh, now_reading);
            EXPECT_TRUE(take_matches(store, feed, now_reading, again));
            EXPECT_EQ(taken_ids(again), c.taken);
        } else {
            EXPECT_EQ(taken_ids(answer), c.taken);
            EXPECT_EQ(store.rules[0].done, std::vector<std::string>{"S2E1"});
        }
    }
}

TEST_F(feed_rules_fetches, AMatchingRunsAsAJobOncePerVersionOfTheRules) {
    fetch({});
    store.rules = {rule(5, "show")};
    const std::vector<Article> fresh =
        fold_fetch(store, feed, fetched({item("a", "Show S01E01"), item("b", "Other")}), now += 300);
    FeedMatching matching(store, feed, fresh);
    const WakeFunction wake = wake_calling({});
    EXPECT_FALSE(matching.answer(wake)) << "the asking frame never matches itself";
    // With a time to wait, the call blocks until the job has answered. The call above, given none,
    // starts the job and returns empty-handed.
    const auto answer = matching.answer(wake, std::chrono::seconds(30));
    ASSERT_TRUE(answer);
    EXPECT_EQ(taken_ids(*answer), std::vector<std::string>{"5:a"});
    EXPECT_TRUE(matching.answer(wake));
    EXPECT_EQ(matching.matched(), 1u) << "asked again, the same rules are not matched again";

    store.rules[0].must = "other";
    // The refusal also readies the matching for the rules as they are now: the next answer uses
    // "other" and so finds article b, and the count goes to 2.
    EXPECT_FALSE(matching.take(store, *answer));
    const auto again = matching.answer(wake, std::chrono::seconds(30));
    ASSERT_TRUE(again);
    EXPECT_EQ(taken_ids(*again), std::vector<std::string>{"5:b"});
    EXPECT_TRUE(matching.take(store, *again));
    EXPECT_EQ(matching.matched(), 2u);

    // No rule reads the feed: nothing to match, no job.
    store.rules.clear();
    FeedMatching idle(store, feed, fresh);
    // An empty list and not a missing answer, given at once without any waiting, so a feed that no
    // rule reads is finished in the frame that asks.
    EXPECT_EQ(idle.answer(wake), std::vector<FeedMatch>{});
    EXPECT_EQ(idle.matched(), 0u);
}

}  // namespace
}  // namespace harvel::app::feeds
