// The feed file as the program keeps it: the repairs made as it loads,
// what sets it aside, the log's length, and the exact text it is written as.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "json/record_writer.h"
#include "model/feeds/feed_file.h"
#include "model/feeds/feed_writer.h"
#include "model/tests/record_rig.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

using rss::Store;

// The text is written into a folder made for this call alone, so a file set aside while one text
// loads can't be found beside the next. The folder object lives until load has returned, and the
// caller gets the Store by value.
Store loaded(const std::string& text) {
    const testing::TempFolder folder;
    return rss::load(folder.write("rss.json", text));
}

// Each text is loaded whole and two fields are read back. The id counter must end above the
// highest id in use, and the interval is never below 5, with 30 when the file gives none.
TEST(feeds_store_file, LoadingRepairsTheCounterTheIntervalAndGoodFeeds) {
    struct Case {
        const char* text;
        std::uint64_t next_id;
        std::uint32_t minutes;
    };
    // A rule with id 9 lifts a next_id of 4 to 10, while 40 is already past 9 and stays. The
    // largest 64-bit id has no successor, so the counter stops at that value instead of wrapping
    // round to 0. For the interval, 0 and 3 become 5, and 6 is kept.
    const Case cases[] = {
        {"{}", 1, 30},
        {R"({"next_id": 4, "rules": [{"id": 9, "name": "r", "enabled": true}]})", 10, 30},
        {R"({"next_id": 40, "feeds": [{"id": 9, "url": "https://a.test/"}]})", 40, 30},
        {R"({"feeds": [{"id": 18446744073709551615, "url": "https://a.test/"}]})", 18446744073709551615ull, 30},
        {R"({"minutes": 0})", 1, 5},
        {R"({"minutes": 3})", 1, 5},
        {R"({"minutes": 5})", 1, 5},
        {R"({"minutes": 6})", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Store store = loaded(c.text);
        EXPECT_EQ(store.next_id, c.next_id);
        EXPECT_EQ(store.minutes, c.minutes);
    }
}

// Without the flag, good is worked out from the other fields: a fetch without an error counts, and
// so does a failing one that has something in "seen". A fetch with an error and nothing seen
// doesn't, nor does a feed never fetched. A flag that is written down wins, even beside an error.
TEST(feeds_store_file, AFeedFromBeforeTheGoodFlagIsGoodWhenItsFetchShowedSomething) {
    struct Case {
        const char* feed;
        bool good;
    };
    const Case cases[] = {
        {R"("fetched": 100, "error": null)", true},
        {R"("fetched": 100, "error": "gone", "seen": ["a"])", true},
        {R"("fetched": 100, "error": "gone")", false},
        {R"("fetched": null)", false},
        {R"("error": "gone", "good": true)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        // Each case is only the tail of a feed. The id and url in front are needed because a feed
        // without its url makes the whole file count as damaged, and the closing brackets end the
        // feed, the list and the store.
        const Store store = loaded(std::string(R"({"feeds": [{"id": 1, "url": "https://a.test/", )") + c.feed + "}]}");
        // This must stop the case when it fails, since the next line reads feeds[0].
        ASSERT_EQ(store.feeds.size(), 1u);
        EXPECT_EQ(store.feeds[0].good, c.good);
    }
}

// The names beside `file` that an unreadable one was set aside under.
std::vector<std::filesystem::path> set_aside_copies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    // For "rss.json" the prefix is "rss.json.bad-", so the file itself and a temporary beside it
    // are not counted.
    const std::string prefix = file.filename().string() + ".bad-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        // Only the name is compared, so a folder that was set aside is found as well as a file.
        // The directory gives its entries in no fixed order, which is why callers check for
        // exactly one before they read the first.
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

// Each text has one thing wrong: a feed without its url, a rule without "enabled", an article with
// only two of its keys, a key given twice, a string for a number, a text cut short, a byte order
// mark in front, and words after the end. None is repaired in part; the result is the empty store.
TEST(feeds_store_file, ADamagedFileIsSetAsideByteForByte) {
    const std::string cases[] = {
        R"({"feeds": [{"id": 1}]})",
        R"({"rules": [{"id": 1, "name": "r"}]})",
        R"({"feeds": [{"id": 1, "url": "u", "articles": [{"id": "a", "title": "t"}]}]})",
        R"({"minutes": 5, "minutes": 6})",
        R"({"minutes": "30"})",
        "{\n  \"feeds\": [\n",
        "\xEF\xBB\xBF{}",
        "{} x",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const testing::TempFolder folder;
        const auto file = folder.write("rss.json", bytes);
        EXPECT_EQ(rss::load(file), Store::empty());
        // The file has to be moved, not copied, so its old name is free again after the load.
        EXPECT_FALSE(std::filesystem::exists(file));
        const auto aside = set_aside_copies(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testing::read_file(aside[0]), bytes);
    }
}

TEST(feeds_store_file, AnEarlierSetAsideFileIsNeverReplaced) {
    const testing::TempFolder folder;
    const auto file = folder.write("rss.json", "{");
    // Ones of this very minute, as a start soon after another would find.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // A path is asked for each of the sixty seconds from now on, so the name is taken even if the
    // clock moves on between this loop and the load.
    for (std::int64_t second = now; second < now + 60; ++second) {
        folder.write(rss::bad_store_path(file, second).filename().string(), "earlier");
    }
    EXPECT_EQ(rss::load(file), Store::empty());
    // This also catches a file moved to some further name: its content would be "{" and not
    // "earlier".
    for (const auto& aside : set_aside_copies(file)) EXPECT_EQ(testing::read_file(aside), "earlier");
    // Left where it is, it is not written over either.
    EXPECT_EQ(testing::read_file(file), "{");
    // With no free name for the unread file the save has to fail and return false, since going on
    // would destroy the only copy of its bytes.
    EXPECT_FALSE(rss::write_feed_store(file, "{}"));
    EXPECT_EQ(testing::read_file(file), "{");
}

// Whatever did not read stays as it was until the user fills the store;
// the first save then sets it aside, byte for byte, and writes the file.
TEST(feeds_store_file, TheEmptyStoreTakesAnUnreadFilesPlaceOnlyOnceTheUserFillsIt) {
    struct Case {
        const char* name;
        bool folder_in_place;  // else damaged text
    };
    for (const Case c : {Case{"damaged text", false}, Case{"a folder that does not read", true}}) {
        SCOPED_TRACE(c.name);
        const testing::TempFolder folder;
        const auto file = folder.path() / "rss.json";
        if (c.folder_in_place) {
            // A folder under the file's name exists but can't be read as a file, which gives a
            // read failure without any change of permissions.
            std::filesystem::create_directory(file);
        } else {
            folder.write("rss.json", "{");
        }
        Store store = rss::load(file);
        EXPECT_TRUE(rss::keeps_unread_file(file, store));
        // One changed field is enough to count as filled: 45 in place of the default 30.
        store.minutes = 45;
        EXPECT_FALSE(rss::keeps_unread_file(file, store));
        EXPECT_TRUE(rss::write_feed_store(file, "{}"));
        EXPECT_EQ(testing::read_file(file), "{}");
        const auto aside = set_aside_copies(file);
        ASSERT_EQ(aside.size(), 1u);
        // What was set aside keeps its kind. A folder has no bytes to compare, so the content is
        // checked only for the damaged text.
        EXPECT_EQ(std::filesystem::is_directory(aside[0]), c.folder_in_place);
        if (!c.folder_in_place) {
            EXPECT_EQ(testing::read_file(aside[0]), "{");
        }
        // The guard stays lifted: the user's store is written from now on.
        store.minutes = Store::empty().minutes;
        // The store has its default interval again, as at the first check, yet the answer is now
        // false. It therefore depends on more than the store's contents.
        EXPECT_FALSE(rss::keeps_unread_file(file, store));
    }
    // A file that is simply not there is no reason to hold a save back.
    const testing::TempFolder folder;
    EXPECT_FALSE(rss::keeps_unread_file(folder.path() / "rss.json", rss::load(folder.path() / "rss.json")));
}

// A file this user may not read (EACCES), as another user than root (who
// reads anything) finds it: the feeds start empty, and a feed added and
// saved sets the old file aside with its bytes, never over them.
TEST(feeds_store_file, AFileThatMayNotBeReadIsSetAsideNotWrittenOver) {
    // Root is needed twice: to give the files to another user, and to become that user in the
    // child.
    if (::geteuid() != 0) GTEST_SKIP() << "the check runs as another user, which needs root";
    const testing::TempFolder folder;
    const auto file = folder.write("rss.json", R"({"feeds": [{"id": 7, "url": "https://kept.test/"}]})");
    const uid_t nobody = 65534;
    // The folder changes hands too. Renaming a file or making a new one needs write permission on
    // the folder, not on the file, so the child can move aside a file it may not open.
    ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // In a child of its own: the user changes for that process only.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed expectation in the child would be recorded only in the child's memory, so each step
    // reports through its own exit code, 2 to 5, and 0 means that all passed. _exit also skips
    // destructors, which leaves the temporary folder to the parent.
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group. Setting the real, effective and saved ids together leaves no way back to root.
        if (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0) ::_exit(2);
        Store store = rss::load(file);
        if (!(store == Store::empty()) || !rss::keeps_unread_file(file, store)) ::_exit(3);
        store.minutes = 45;
        if (rss::keeps_unread_file(file, store)) ::_exit(4);
        ::_exit(rss::write_feed_store(file, "{}") ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only for a child that ended by itself, so one killed by a signal
    // must fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto aside = set_aside_copies(file);
    ASSERT_EQ(aside.size(), 1u);
    // The parent is still root and can read the bytes whatever the file's mode.
    EXPECT_EQ(testing::read_file(aside[0]), R"({"feeds": [{"id": 7, "url": "https://kept.test/"}]})");
    EXPECT_EQ(testing::read_file(file), "{}");
}

TEST(feeds_store_file, TheLogKeepsTheLatestFifty) {
    Store store = Store::empty();
    for (std::int64_t n = 1; n <= 50; ++n) store.add_log(n, "line " + std::to_string(n));
    EXPECT_EQ(store.log.front(), (rss::LogEntry{1, "line 1"}));
    store.add_log(51, "line 51");
    ASSERT_EQ(store.log.size(), 50u);
    EXPECT_EQ(store.log.front(), (rss::LogEntry{2, "line 2"}));
    EXPECT_EQ(store.log.back(), (rss::LogEntry{51, "line 51"}));
}

// The store behind the layout test, with both forms of what can vary: a title with quotes to
// escape, an article with a size and one without, a good feed and a failing one, a rule with feeds
// and one whose feeds are gone. A change here needs the same change in rss_written.json.
Store written_store() {
    Store store = Store::empty();
    // The counter stays at 4 although a rule below has id 5. The round trip expects 4 back, so
    // read_store must hand over what is written; lifting the counter belongs to load.
    store.next_id = 4;
    rss::Feed feed;
    feed.id = 1;
    feed.url = "https://feeds.test/shows.xml";
    feed.title = "Shows \"new\"";
    feed.articles.push_back({"guid-1", "Show S01E02 720p", "magnet:?xt=urn:btih:0123", "https://feeds.test/1",
                             "Mon, 02 Jan 2023 10:00:00 +0000", 1024});
    feed.articles.push_back({"guid-2", "Film", "", "", "", std::nullopt});
    feed.seen = {"guid-2", "guid-1"};
    feed.fetched = 1700000000;
    feed.good = true;
    store.feeds.push_back(feed);
    rss::Feed failing;
    failing.id = 2;
    failing.url = "https://feeds.test/films.xml";
    failing.fetched = 1700000060;
    failing.error = "larger than a feed can be";
    store.feeds.push_back(failing);
    rss::Rule rule = rss::Rule::create(3, "shows");
    rule.must = "show 720p";
    rule.episodes = "1x2-";
    rule.feeds = {1};
    rule.done = {"S1E2"};
    store.rules.push_back(rule);
    rss::Rule gone = rss::Rule::create(5, "gone");
    gone.enabled = false;
    gone.feeds_gone = true;
    store.rules.push_back(gone);
    store.add_log(1700000000, "Show S01E02 720p: added by shows");
    return store;
}

TEST(feeds_store_file, TheStoreIsWrittenInItsExactLayout) {
    const auto written = rss::store_to_json(written_store());
    ASSERT_TRUE(written) << written.error();
    // The whole text is compared, so a change in key order, indent or escaping shows here even
    // when the result would still read back as the same store.
    EXPECT_EQ(*written, rig::golden_text("rss_written.json"));
    EXPECT_FALSE(written->ends_with('\n'));
    const auto read = rss::read_store(*written);
    ASSERT_TRUE(read) << read.error().what;
    EXPECT_EQ(*read, written_store());
}

TEST(feeds_store_file, FeedsGoneIsWrittenOnlyWhenTrueAndLast) {
    rss::Rule rule = rss::Rule::create(1, "r");
    std::string text = json::write_indented_record(rule).value();
    EXPECT_EQ(text.find("feeds_gone"), std::string::npos);
    rule.feeds_gone = true;
    text = json::write_indented_record(rule).value();
    // The closing brace straight after the value shows that no key follows it.
    EXPECT_TRUE(text.ends_with("\"feeds_gone\": true\n}")) << text;
}

TEST(feeds_store_file, UnknownKeysAreReadPastAndGoneAtTheNextSave) {
    // One unknown key sits inside a feed and one at the top level. Neither makes the file damaged,
    // unlike a missing or doubled key.
    const Store store = loaded(R"({"feeds": [{"id": 1, "url": "https://a.test/", "colour": "red"}], "theme": 1})");
    ASSERT_EQ(store.feeds.size(), 1u);
    const std::string text = rss::store_to_json(store).value();
    EXPECT_EQ(text.find("colour"), std::string::npos);
    EXPECT_EQ(text.find("theme"), std::string::npos);
}

}  // namespace
}  // namespace harvel::model
