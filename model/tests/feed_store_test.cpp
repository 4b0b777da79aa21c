// The feed store's edits and names: removing a feed from the store and its
// rules, and the name a feed is shown under.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/feeds/feed_file.h"
#include "model/feeds/feed_records.h"
#include "model/tests/record_rig.h"

namespace harvel::model {
namespace {

using rss::Feed;
using rss::Rule;
using rss::Store;

// Checks what removing a feed does to a store and its rules, on stores built by hand and on one
// read from a file, and then which name a feed is shown under. The two helpers build small
// records, and the tests compare whole rules and feeds, so an unexpected change in another field
// fails as well. A rule with an empty feed list reads every feed, which is why a rule that loses
// its last feed must also be switched off.
Rule rule_reading(std::vector<std::uint64_t> feeds, bool enabled = true, bool feeds_gone = false) {
    Rule rule;
    rule.feeds = std::move(feeds);
    rule.enabled = enabled;
    rule.feeds_gone = feeds_gone;
    return rule;
}

// The address is derived from the id, so two feeds built from one id compare equal and can stand
// for each other in expected lists.
Feed feed_with(std::uint64_t id) {
    Feed feed;
    feed.id = id;
    feed.url = "https://feeds.test/" + std::to_string(id);
    return feed;
}

TEST(rss_remove_feed, RulesLoseTheIdAndARuleLeftWithoutFeedsStops) {
    struct Case {
        const char* what;
        Rule before;
        Rule after;
    };
    // Only a list emptied by the removal turns the rule off and marks it; {7, 7} becomes empty
    // because each occurrence goes. A list that was empty beforehand means every feed, so that
    // rule stays as it was. A rule that was already off and marked keeps both settings even though
    // feed 5 remains.
    const Case cases[] = {
        {"its last feed", rule_reading({7}), rule_reading({}, false, true)},
        {"the id twice and nothing else", rule_reading({7, 7}), rule_reading({}, false, true)},
        {"another feed still", rule_reading({5, 7, 6}), rule_reading({5, 6})},
        {"another feed, already off and marked", rule_reading({7, 5}, false, true),
         rule_reading({5}, false, true)},
        {"every feed (an empty list)", rule_reading({}), rule_reading({})},
        {"every feed, off", rule_reading({}, false), rule_reading({}, false)},
        {"other feeds only", rule_reading({6, 5}), rule_reading({6, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        // Feed 7 stands in the middle, so the check below also shows that the others keep their
        // order.
        store.feeds = {feed_with(5), feed_with(7), feed_with(6)};
        store.rules = {c.before};
        store.remove_feed(7);
        EXPECT_EQ(store.rules, std::vector<Rule>{c.after});
        EXPECT_EQ(store.feeds, (std::vector<Feed>{feed_with(5), feed_with(6)}));
    }
}

TEST(rss_remove_feed, AnIdNoFeedHasStillLeavesTheRules) {
    Store store;
    store.feeds = {feed_with(1), feed_with(2)};
    // Id 9 belongs to no feed here, but the rules still name it: the first loses it and goes on,
    // the second is left empty and stops.
    store.rules = {rule_reading({1, 9, 2}), rule_reading({9})};
    store.remove_feed(9);
    EXPECT_EQ(store.feeds, (std::vector<Feed>{feed_with(1), feed_with(2)}));
    EXPECT_EQ(store.rules,
              (std::vector<Rule>{rule_reading({1, 2}), rule_reading({}, false, true)}));
}

TEST(rss_remove_feed, AStoreReadFromItsFileLosesTheFeedEverywhere) {
    auto store = rss::read_store(rig::golden_text("rss.json"));
    ASSERT_TRUE(store);
    // A copy taken before the removal; the edits below spell out by hand what remove_feed should
    // have changed.
    Store expected = *store;
    store->remove_feed(2);

    // The feed with id 2 is the second in the file, hence index 1.
    expected.feeds.erase(expected.feeds.begin() + 1);
    expected.rules[0].feeds.clear();
    expected.rules[0].enabled = false;
    expected.rules[0].feeds_gone = true;
    expected.rules[1].feeds = {3};
    EXPECT_EQ(*store, expected);
    ASSERT_EQ(store->feeds.size(), 2u);
    EXPECT_EQ(store->feeds[1].url, "https://feeds.test/news ");
    // This rule's list was empty in the file as well, so it still covers every feed and stays on.
    EXPECT_EQ(store->rules[2].feeds, std::vector<std::uint64_t>{});
    EXPECT_TRUE(store->rules[2].enabled);
    EXPECT_FALSE(store->rules[2].feeds_gone);
}

TEST(rss_display_name, TheTrimmedTitleElseTheAddressAsStored) {
    struct Case {
        const char* title;
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"Shows", "https://feeds.test/a", "Shows"},
        {"  Shows \t", "https://feeds.test/a", "Shows"},
        {"\u3000Sh ows\u00a0\n", "https://feeds.test/a", "Sh ows"},  // Unicode blanks too
        {"   ", "https://feeds.test/a ", "https://feeds.test/a "},
        {"", " https://feeds.test/a", " https://feeds.test/a"},
        {"\u2029", "https://feeds.test/a", "https://feeds.test/a"},
        {"\u200b", "https://feeds.test/a", "\u200b"},  // a zero-width space is no White_Space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Feed feed;
        feed.title = c.title;
        feed.url = c.url;
        EXPECT_EQ(rss::display_name(feed), c.shown);
        // The form that takes the two texts must agree with the form that takes a feed.
        EXPECT_EQ(rss::display_name(c.title, c.url), c.shown);
    }
}

TEST(rss_display_name, TheNameIsAViewIntoTheFeedsOwnText) {
    Feed feed;
    feed.title = " Films ";
    feed.url = "https://feeds.test/f";
    // The view owns no text, so it holds only while the feed lives and its title is not changed.
    const std::string_view name = rss::display_name(feed);
    // One leading blank is skipped, so the view begins at the second byte of the title itself and
    // not in a copy.
    EXPECT_EQ(name.data(), feed.title.data() + 1);
    feed.title = " ";
    // With a blank title the view points into the address instead, so which field must stay
    // unchanged depends on the title.
    EXPECT_EQ(rss::display_name(feed).data(), feed.url.data());
}

}  // namespace
}  // namespace harvel::model
