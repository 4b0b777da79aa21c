// The feed file: which keys each record may leave out and what they become,
// in object and array form, and what the loader does with a file that does
// not read.

#include "model/feeds/feed_file.h"

#include <gtest/gtest.h>

#include "model/tests/record_rig.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

using rss::Article;
using rss::Feed;
using rss::Rule;
using rss::Store;

// Reads JSON texts as stores, feeds, rules and articles, and checks either the record that results
// or the error text. Each table row holds a text, the expected error (empty when the read should
// succeed) and, for good texts, a check on the record; rig::read_each takes the whole table. The
// last two tests call read_store and load directly: read_store reports a bad text as an error,
// while load gives an empty store when the file is missing or cannot be read.
TEST(FeedStoreReading, EmptyFormsAndTheLog) {
    // A text without next_id reads as 0, whereas Store::empty() starts at 1, so an empty object
    // and a missing file do not give equal stores.
    const auto empty_store = [](const Store& s) {
        EXPECT_TRUE(s.feeds.empty());
        EXPECT_TRUE(s.rules.empty());
        EXPECT_TRUE(s.log.empty());
        EXPECT_EQ(s.minutes, 30u);
        EXPECT_EQ(s.next_id, 0u);
    };
    // In array form values go to fields by position, so the 5 in the third place becomes minutes.
    // The value 4294967296 is 2^32, one more than 32 unsigned bits hold, and is refused rather
    // than wrapped to 0.
    const rig::ReadCase<Store> cases[] = {
        {"{}", "", empty_store},
        {"[]", "", empty_store},
        {R"({"minutes": 0, "next_id": 9})", "",
         [](const Store& s) {
             // A written 0 is kept; the default of 30 applies only when the key is left out.
             EXPECT_EQ(s.minutes, 0u);
             EXPECT_EQ(s.next_id, 9u);
         }},
        {R"({"log": [[1700000000, "fetched"], [-5, "old"]]})", "",
         [](const Store& s) {
             ASSERT_EQ(s.log.size(), 2u);
             EXPECT_EQ(s.log[1], (rss::LogEntry{-5, "old"}));
         }},
        {R"({"log": [[1700000000]]})", "invalid length 1, expected a tuple of size 2"},
        {R"({"log": [{"0": 1}]})", "invalid type: map, expected a tuple of size 2"},
        {R"({"minutes": 4294967296})", "invalid value"},
        {R"("feeds")", "invalid type: string \"feeds\", expected struct Store"},
        {R"([[], [], 5, 2, []])", "", [](const Store& s) { EXPECT_EQ(s.minutes, 5u); }},
        {R"({"feeds": [{"id": 1}]})", "missing field `url`"},
        {R"({"rules": [[1, "r"]]})", "invalid length 2, expected struct Rule with 12 elements"},
    };
    rig::read_each<Store>(cases);
}

TEST(FeedStoreReading, FeedKeysAndDefaults) {
    // Only id and url are required, and when both are missing the error names id. Null means
    // "none" for fetched and error, but for good and seen it is an error, although those keys may
    // be left out altogether. An article's missing key fails the feed that holds it.
    const rig::ReadCase<Feed> cases[] = {
        {R"({"id": 3, "url": "https://feeds.test/a"})", "",
         [](const Feed& f) {
             // Comparing with a record that has only these two fields set shows that each key left
             // out keeps its default.
             Feed bare;
             bare.id = 3;
             bare.url = "https://feeds.test/a";
             EXPECT_EQ(f, bare);
         }},
        {R"({"url": "u"})", "missing field `id`"},
        {R"({"title": "t"})", "missing field `id`"},
        {R"({"id": 3})", "missing field `url`"},
        {R"({"id": 3, "url": "u", "fetched": null, "error": null})", "",
         [](const Feed& f) {
             EXPECT_FALSE(f.fetched);
             EXPECT_FALSE(f.error);
         }},
        {R"({"id": 3, "url": "u", "fetched": -60, "error": "gone"})", "",
         [](const Feed& f) {
             EXPECT_EQ(f.fetched, -60);
             EXPECT_EQ(f.error, "gone");
         }},
        {R"({"id": 3, "url": "u", "good": null})", "invalid type: null, expected a boolean"},
        {R"({"id": 3, "url": "u", "seen": null})", "invalid type: null"},
        {R"([3, "u"])", "", [](const Feed& f) { EXPECT_EQ(f.url, "u"); }},
        {R"([3])", "invalid length 1, expected struct Feed with 8 elements"},
        {R"(5)", "invalid type: integer `5`, expected struct Feed"},
        {R"({"id": 3, "url": "u", "articles": [{"id": "a", "title": "t"}]})", "missing field `torrent`"},
    };
    rig::read_each<Feed>(cases);
}

TEST(FeedStoreReading, RuleAndArticleKeys) {
    // The first row gives eleven of the twelve keys, so the error can only be about enabled. In
    // array form enabled is the third value: two values are too few, three are enough.
    const rig::ReadCase<Rule> rules[] = {
        {R"({"id": 1, "name": "n", "must": "m", "must_not": "x", "regex": true, "episodes": "1-3",
             "feeds": [1], "folder": "/f", "later": true, "done": [], "feeds_gone": true})",
         "missing field `enabled`"},
        {R"([1, "n", true])", "",
         [](const Rule& r) {
             Rule bare;
             bare.id = 1;
             bare.name = "n";
             bare.enabled = true;
             EXPECT_EQ(r, bare);
         }},
        {R"([1, "n"])", "invalid length 2, expected struct Rule with 12 elements"},
        {R"({"id": 1, "name": "n", "enabled": false, "feeds": [-1]})", "invalid value"},
    };
    rig::read_each<Rule>(rules);

    // The size may be null or absent and goes up to 18446744073709551615, which is 2^64 - 1; -1 is
    // refused. The torrent key must be present, but its text may be empty.
    const rig::ReadCase<Article> articles[] = {
        {R"({"id": "a", "title": "t"})", "missing field `torrent`"},
        {R"({"id": "a", "title": "t", "torrent": "magnet:?xt", "size": null})", "",
         [](const Article& a) { EXPECT_FALSE(a.size); }},
        {R"({"id": "a", "title": "t", "torrent": "", "size": 18446744073709551615})", "",
         [](const Article& a) { EXPECT_EQ(a.size, 18446744073709551615ull); }},
        {R"({"id": "a", "title": "t", "torrent": "", "size": -1})", "invalid value: integer `-1`"},
        {R"(["a", "t", "x"])", "", [](const Article& a) { EXPECT_TRUE(a.page.empty() && a.date.empty()); }},
        {R"(["a", "t"])", "invalid length 2, expected struct Article with 6 elements"},
    };
    rig::read_each<Article>(articles);
}

TEST(FeedStoreReading, ARepeatedKeyAnywhereFailsTheWholeFile) {
    // The repeated key sits inside one feed, yet the whole read fails: neither "a" nor "b" is
    // picked as the title.
    const auto read = rss::read_store(R"({"feeds": [{"id": 1, "url": "u", "title": "a", "title": "b"}]})");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().what, "duplicate field `title`");
}

// What sets a file aside, and the name it takes: feeds_store_file_test.

TEST(FeedFileLoading, AReadableFileIsKeptAndAMissingOrUnreadableOneIsLeftAlone) {
    const testing::TempFolder folder;
    const auto file = folder.write("rss.json", "{\"next_id\": 4}\n");
    EXPECT_EQ(rss::load(file).next_id, 4u);
    // Loading must leave a readable file under its own name.
    EXPECT_TRUE(std::filesystem::exists(file));

    // A missing file is no failure: the caller gets a fresh store whose first id will be 1.
    EXPECT_EQ(rss::load(folder.path() / "none.json"), Store::empty());
    EXPECT_EQ(Store::empty().next_id, 1u);

    // A folder where the file should be cannot be read: nothing is moved.
    std::filesystem::create_directory(folder.path() / "feeds.json");
    EXPECT_EQ(rss::load(folder.path() / "feeds.json"), Store::empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "feeds.json"));
    // The two entries are rss.json and the feeds.json folder. A third would mean that load had
    // created none.json or put a renamed copy beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace harvel::model
