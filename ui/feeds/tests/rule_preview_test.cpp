// The rules tab's preview over fixture feeds: what a rule takes now (only
// articles with a torrent, which a rule can download), that the window
// never waits for the matching, and that the kept rows are matched again
// exactly when their inputs changed.

#include "ui/feeds/rule_preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace harvel::ui::feeds {
namespace {

using model::rss::Article;
using model::rss::Feed;
using model::rss::Rule;
using model::rss::Store;

Article preview_article(std::string id, std::string title) {
    return {id, title, "magnet:?xt=urn:btih:" + id, "", "", {}};
}

Store preview_store() {
    Store store = Store::empty();
    Feed tv;
    tv.id = 1;
    tv.title = "TV";
    tv.articles = {preview_article("a", "Show S01E01 720p"), preview_article("b", "Show S01E02 480p"),
                   preview_article("c", "Show S01E03 1080p"), preview_article("d", "Other 480p"),
                   // A page, not a torrent: never downloaded, so never a match.
                   {"f", "Show S01E04 720p", "", "http://127.0.0.1/ep4.html", "", {}}};
    Feed films;
    films.id = 2;
    films.url = "http://127.0.0.1/films.xml";
    films.articles = {preview_article("e", "Film show 1080p")};
    store.feeds = {tv, films};
    return store;
}

// The rows once the matching asked by this call answered.
const std::vector<MatchRow>& answered(RulePreview& preview, const Store& store, const Rule& rule, bool bad) {
    return preview.rows(store, rule, bad, app::wake_calling({}), std::chrono::seconds(30));
}

std::vector<std::string> preview_titles(const std::vector<MatchRow>& rows) {
    std::vector<std::string> out;
    for (const MatchRow& row : rows) out.push_back(row.feed + ": " + row.article.title);
    return out;
}

TEST(RulePreview, WhatARuleTakesNow) {
    struct Case {
        std::string must;
        std::vector<std::uint64_t> feeds;
        std::vector<std::string> done;
        bool enabled;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"720p|1080p show", {1}, {}, true, {"TV: Show S01E01 720p", "TV: Show S01E03 1080p"}},
        // None ticked: every feed, in store order.
        {"720p|1080p show",
         {},
         {},
         true,
         {"TV: Show S01E01 720p", "TV: Show S01E03 1080p", "http://127.0.0.1/films.xml: Film show 1080p"}},
        // An episode already taken is not taken again.
        {"720p|1080p show", {1}, {"S1E1"}, true, {"TV: Show S01E03 1080p"}},
        // An off rule still shows what it would take.
        {"other", {}, {}, false, {"TV: Other 480p"}},
        {"nothing like it", {}, {}, true, {}},
    };
    for (const Case& c : cases) {
        Rule rule = Rule::create(9, "r");
        rule.must = c.must;
        rule.feeds = c.feeds;
        rule.done = c.done;
        rule.enabled = c.enabled;
        RulePreview preview;
        EXPECT_EQ(preview_titles(answered(preview, preview_store(), rule, false)), c.rows) << c.must;
    }
}

TEST(RulePreview, AnErrorOnTheCheckLineTakesNothing) {
    Rule rule = Rule::create(9, "r");
    rule.must = "show";
    RulePreview preview;
    EXPECT_TRUE(answered(preview, preview_store(), rule, true).empty());
    EXPECT_FALSE(answered(preview, preview_store(), rule, false).empty());
}

TEST(RulePreview, TheWindowNeverWaitsForTheMatchingAndIsWokenForItsRows) {
    Rule rule = Rule::create(9, "r");
    rule.must = "show";
    const Store store = preview_store();
    std::atomic<int> wakes = 0;
    const app::WakeFunction wake = app::wake_calling([&] { ++wakes; });
    RulePreview preview;
    EXPECT_TRUE(preview.rows(store, rule, false, wake).empty()) << "the asking frame shows the rows it had";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wakes == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(preview.rows(store, rule, false, wake).size(), 4u);
    rule.must = "other";
    EXPECT_EQ(preview.rows(store, rule, false, wake).size(), 4u) << "until the new rows come, the old ones stay";
    EXPECT_EQ(answered(preview, store, rule, false).size(), 1u);
}

TEST(RulePreview, MadeAgainOnlyWhenItsInputsChanged) {
    Store store = preview_store();
    Rule rule = Rule::create(9, "r");
    rule.must = "show";
    RulePreview preview;
    answered(preview, store, rule, false);
    answered(preview, store, rule, false);
    EXPECT_EQ(preview.made(), 1u) << "an unchanged frame reuses the rows";

    struct Change {
        const char* what;
        std::function<void(Store&, Rule&)> apply;
    };
    const Change changes[] = {
        {"a typed word", [](Store&, Rule& r) { r.must = "show 720p"; }},
        {"a ticked feed", [](Store&, Rule& r) { r.feeds = {2}; }},
        {"a new article", [](Store& s, Rule&) { s.feeds[1].articles.push_back(preview_article("f", "Show 720p")); }},
        {"a feed renamed", [](Store& s, Rule&) { s.feeds[1].title = "Films"; }},
        {"a feed removed", [](Store& s, Rule&) { s.remove_feed(1); }},
    };
    std::uint64_t made = preview.made();
    for (const Change& change : changes) {
        change.apply(store, rule);
        answered(preview, store, rule, false);
        EXPECT_EQ(preview.made(), made + 1) << change.what;
        made = preview.made();
    }
    // A fetch that changed only what a feed has seen changes nothing shown.
    store.feeds[0].seen.push_back("z");
    answered(preview, store, rule, false);
    EXPECT_EQ(preview.made(), made);
}

}  // namespace
}  // namespace harvel::ui::feeds
