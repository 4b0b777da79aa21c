// A rule's word patterns ("|" alternatives, words, "*" and "?"), and the
// feed store's write: a missing folder made first, and a writer killed at
// random moments leaving the old store or the new one, never an empty file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "model/feeds/feed_file.h"
#include "model/feeds/feed_writer.h"
#include "model/feeds/word_pattern.h"
#include "model/tests/feed_kill_peer/numbered_store.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::model {
namespace {

namespace fs = std::filesystem;
using rss::words_match;

TEST(FeedWords, AlternativesWordsAndWildcards) {
    struct Case {
        const char* words;
        const char* title;
        bool matches;
    };
    const Case cases[] = {
        {"1080p|720p", "show.s01e02.720p.web", true},
        {"1080p|720p", "show.s01e02.480p.web", false},
        {"show s01*", "s01e05 the show", true},
        {"show s01*", "the show s01e05", true},
        {"show s02*", "the show s01e05", false},
        {"e0?", "show s01e05", true},
        {"e0?", "show s01e0", false},  // "?" never matches past the end
        {"s01e0?", "show s01e0", false},
        {"*", "", true},  // a star occurs even at the very end
        {"??", "a", false},
        {"s*e05", "show s01e05", true},
        {"s?1", "show s01", true},
        {"|", "anything", false},  // alternatives without words
        {"", "anything", false},
        {"  |720p", "show 720p", true},
        {"|", "", false},
        {"SHOW", "the show", true},  // the words are lowered, the title is given lowered
        {"ÉTÉ", "un été", true},
        {"é?é", "un été", true},  // "?" is one character, not one byte
        {"show 480p|show 720p", "show 720p", true},
        {"show 480p", "show 720p", false},
        {"a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaab", true},
        {"s*5", "s01e05", true},
        {"s*6", "s01e05", false},
        {"abc?", "abc", false},
        {"*?*?*?", "abc", true},
        {"*?*?*?*?", "abc", false},
        {"*a*b", "xaxbx", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words_match(c.words, c.title), c.matches) << '"' << c.words << "\" in \"" << c.title << '"';
    }
}

// The shape that makes a shortest-first recursion try every split: the
// answer comes in one pass (the benchmark times it).
TEST(FeedWords, ManyStarsAgainstALongTitleAnswer) {
    const std::string title(100 * 1024, 'a');
    EXPECT_FALSE(words_match(std::string(30, '*') + "b", title));
    EXPECT_TRUE(words_match(std::string(30, '*') + "a", title));
    EXPECT_FALSE(words_match("*a*a*a*a*a*a*a*a*b", title));
    EXPECT_TRUE(words_match("*a*a*a*a*a*a*a*a*b", title + "b"));
}

// ---- The write

TEST(FeedStoreWrite, MakesAMissingFolderAndReplacesTheFile) {
    testing::TempFolder folder;
    const fs::path path = folder.path() / "not" / "yet" / "rss.json";
    ASSERT_TRUE(rss::write_feed_store(path, rss::testing::numbered_text(1)));
    ASSERT_TRUE(rss::write_feed_store(path, rss::testing::numbered_text(2)));
    EXPECT_EQ(rss::read_store(testing::read_file(path)), rss::testing::numbered_store(2));
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);  // the feeds are the user's own
    // Nothing is left beside it, and a stale temporary of an older run is
    // no obstacle.
    folder.write("not/yet/rss.json.tmp", "stale");
    ASSERT_TRUE(rss::write_feed_store(path, rss::testing::numbered_text(3)));
    EXPECT_EQ(rss::read_store(testing::read_file(path)), rss::testing::numbered_store(3));
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        EXPECT_FALSE(entry.path().string().ends_with(".weft_tmp")) << entry.path();
    }
}

TEST(FeedStoreWrite, AFileInPlaceOfTheFolderIsTheError) {
    testing::TempFolder folder;
    folder.write("data", "a file");
    EXPECT_FALSE(rss::write_feed_store(folder.path() / "data" / "rss.json", "{}"));
}

// ---- kill -9 at any moment

std::optional<std::uint64_t> last_reported(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    std::optional<std::uint64_t> last;
    while (std::getline(in, line)) {
        if (!in.eof() && !line.empty()) last = std::stoull(line);
    }
    return last;
}

constexpr std::uint64_t kill_writes = 1000;

void kill_rounds(const fs::path& folder) {
    const fs::path path = folder / "rss.json";
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    std::uint64_t reported = 0;
    int rounds = 0;
    while (reported < kill_writes || rounds < 50) {
        const fs::path log = folder / "writer.log";
        auto peer = testing::ChildProcess::spawn({HARVEL_FEED_KILL_PEER, path.string()}, log);
        ASSERT_TRUE(peer) << peer.error();
        // Past its start-up before the moment is drawn: every kill lands in
        // a program that is writing.
        while (!last_reported(log) && peer->running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(peer->running()) << testing::read_file(log);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        peer->kill();
        ++rounds;
        const auto last = last_reported(log);
        ASSERT_TRUE(last);
        ASSERT_GT(*last, reported) << "round " << rounds;
        reported = *last;
        fs::remove(log);

        const std::string bytes = testing::read_file(path);
        ASSERT_FALSE(bytes.empty()) << "round " << rounds;
        auto store = rss::read_store(bytes);
        ASSERT_TRUE(store) << "round " << rounds << ": " << bytes.substr(0, 200);
        // The last write reported, or the one under way when the kill came.
        ASSERT_TRUE(store->next_id == reported || store->next_id == reported + 1)
            << "round " << rounds << ": store " << store->next_id << ", reported " << reported;
        EXPECT_EQ(*store, rss::testing::numbered_store(store->next_id)) << "round " << rounds;
    }
}

TEST(FeedStoreKill, KilledAtRandomOnTmpfs) {
    auto disk = testing::TinyDisk::mount(16 * 1024 * 1024);
    if (!disk) GTEST_SKIP() << disk.error();
    kill_rounds(disk->path());
}

TEST(FeedStoreKill, KilledAtRandomOnTheBuildDisk) {
    const fs::path folder = fs::path(HARVEL_BUILD_FOLDER) / ("feed-kill-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    kill_rounds(folder);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace harvel::model
