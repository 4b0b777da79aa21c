// Playlist listings: Debian's yt-dlp on an RSS feed served by nginx, read
// while it runs, polled as the command line polls; a stand-in yt-dlp for
// what no real feed gives (over-long lines, the entry cap, failures, odd
// entries); a cancel mid-feed; and the duration text.
#include "tools/playlist/playlist_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/process_end.h"
#include "testing/temp_folder.h"
#include "tools/playlist/duration_text.h"
#include "tools/playlist/listing_thread.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls every `every` until the listing is done, taking each entry once.
std::vector<PlaylistEntry> poll_listing_until_done(const PlaylistListing& listing,
                                                   std::chrono::milliseconds every = 300ms) {
    // Doubles as the cursor: its size is the number of entries already seen, and `entries_since`
    // returns what follows them.
    std::vector<PlaylistEntry> taken;
    // A listing that hangs ends the loop after 120 seconds with what has come so far, so the
    // caller's checks fail instead of the test standing still.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    for (;;) {
        // `done` must be read before the entries. Read after them, it could turn true just after
        // the last fetch, and the entries that arrived in between would be lost.
        const bool done = listing.status().done;
        auto fresh = listing.entries_since(taken.size());
        taken.insert(taken.end(), fresh.begin(), fresh.end());
        if (done || std::chrono::steady_clock::now() > deadline) return taken;
        std::this_thread::sleep_for(every);
    }
}

std::vector<pid_t> listing_pids_in(const fs::path& file) {
    std::vector<pid_t> pids;
    // No file means no program has written its id yet, which gives an empty list, not an error.
    if (!fs::exists(file)) return pids;
    const std::string text = testing::read_file(file);
    for (std::size_t at = 0; at < text.size();) {
        // When the last line has no line end, `end` is npos, and the length `end - at` is still
        // large enough for `substr` to take the rest.
        const std::size_t end = text.find('\n', at);
        pids.push_back(static_cast<pid_t>(std::stol(text.substr(at, end - at))));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return pids;
}

// Every yt-dlp (real or stand-in) writes its process id to `pids` first.
void expect_no_listing_process_left(const fs::path& pids) {
    for (const pid_t pid : listing_pids_in(pids)) EXPECT_TRUE(testing::processes_gone(pid)) << pid;
}

// Item i lasts i * 10 seconds and has its own address through `?item=i`, so a test can tell from
// an entry alone which item it came from.
std::string listing_feed_text(const std::string& root, int items) {
    std::string text =
        "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/"
        "podcast-1.0.dtd\"><channel><title>Feed title</title><link>" +
        root + "/</link>";
    for (int i = 1; i <= items; ++i) {
        const std::string address = root + "/clip.mp4?item=" + std::to_string(i);
        text += "<item><title>Item " + std::to_string(i) + "</title><link>" + address +
                "</link><enclosure url=\"" + address +
                "\" type=\"video/mp4\" length=\"1\"/><guid>item-" + std::to_string(i) +
                "</guid><itunes:duration>" + std::to_string(i * 10) + "</itunes:duration></item>";
    }
    return text + "</channel></rss>";
}

// Runs the real yt-dlp through a small shell wrapper against a feed from a local nginx. The
// wrapper notes process ids, so that a test can check at its end that no run is left behind.
class PlaylistFeed : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::adopt_orphans(); }

    void SetUp() override {
        auto server = testing::NginxServer::start(site_.path(), {});
        ASSERT_TRUE(server) << server.error();
        server_ = std::move(*server);
        // The feed holds the server's own address, so it can only be written once the server runs.
        site_.write("feed.xml", listing_feed_text(server_->http_url(""), 25));
        pids_ = tools_.path() / "pids";
        const std::string real = testing::find_program("yt-dlp").value_or("yt-dlp").string();
        // `exec` puts yt-dlp in the shell's place under the same process id, so the id noted by
        // `$$` is that of yt-dlp itself. `--no-cache-dir` keeps one run's cache from reaching
        // another.
        wrapper_ =
            test::script(tools_.path() / "yt-dlp", "echo $$ >> '" + pids_.string() + "'\nexec '" +
                                                       real + "' --no-cache-dir \"$@\"");
    }

    std::expected<PlaylistListing, ProcError> list(std::uint64_t start,
                                                   std::optional<std::uint64_t> end,
                                                   const PageContext& page = {}) {
        return list_playlist(wrapper_, server_->http_url("/feed.xml"), page, start, end,
                             test::plain_tool_settings(), work_.path());
    }

    // Three folders, because the cancel test checks that `work_` becomes empty: the feed or the
    // wrapper in it would spoil that. Members are destroyed from the last to the first, so the
    // server goes before the folder it serves.
    testing::TempFolder site_;
    testing::TempFolder tools_;
    testing::TempFolder work_;
    std::unique_ptr<testing::NginxServer> server_;
    fs::path pids_;
    fs::path wrapper_;
};

TEST_F(PlaylistFeed, EveryEntryArrivesOnceInOrderWithItsDuration) {
    // Start 0 asks for the same as start 1: the whole list.
    auto listing = list(0, std::nullopt);
    ASSERT_TRUE(listing) << listing.error().text();
    const auto entries = poll_listing_until_done(*listing);
    const ListingStatus status = listing->status();
    EXPECT_TRUE(status.done);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_FALSE(status.capped);
    EXPECT_EQ(status.title, "Feed title");
    EXPECT_EQ(status.total, 25u);
    EXPECT_EQ(status.listed, 25u);
    ASSERT_EQ(entries.size(), 25u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t n = i + 1;
        EXPECT_EQ(entries[i].index, n);
        EXPECT_EQ(entries[i].title, "Item " + std::to_string(n));
        EXPECT_EQ(entries[i].duration, static_cast<double>(n * 10));
        EXPECT_TRUE(entries[i].url.starts_with("http://127.0.0.1:")) << entries[i].url;
        EXPECT_FALSE(entries[i].unavailable);
    }
    // A cursor at or past the end gives no entries rather than an error, so a caller may poll on
    // after the last one.
    EXPECT_TRUE(listing->entries_since(25).empty());
    EXPECT_TRUE(listing->entries_since(1000).empty());
    expect_no_listing_process_left(pids_);
}

TEST_F(PlaylistFeed, AnItemRangeListsOnlyItsEntries) {
    auto listing = list(5, 7);
    ASSERT_TRUE(listing) << listing.error().text();
    const auto entries = poll_listing_until_done(*listing, 50ms);
    ASSERT_EQ(entries.size(), 3u);
    // The index is the item's place in the whole playlist, not in the range asked for.
    EXPECT_EQ(entries.front().index, 5u);
    EXPECT_EQ(entries.back().index, 7u);
    EXPECT_FALSE(listing->status().error);
    expect_no_listing_process_left(pids_);
}

TEST_F(PlaylistFeed, ACancelMidFeedEndsAtOnceWithoutErrorOrProcessOrCookieFile) {
    // The feed trickles in, so yt-dlp is still reading it when the cancel comes.
    site_.write("slow.xml", listing_feed_text(server_->http_url(""), 400));
    // nginx counts this rate in bytes per second. 400 items of well over 100 bytes each make more
    // than 40,000 bytes, so the feed takes over 20 seconds, far longer than the wait before the
    // cancel.
    testing::NginxOptions slow{.limit_rate = 2000, .access_log = false, .types = {}};
    auto trickling = testing::NginxServer::start(site_.path(), slow);
    ASSERT_TRUE(trickling) << trickling.error();
    // The cookie is here only so that the run has a cookie file, whose removal is checked below.
    const PageContext page{.cookies = {{.name = "session",
                                        .value = "v",
                                        .domain = "127.0.0.1",
                                        .host_only = true,
                                        .path = "/",
                                        .secure = false,
                                        .expires = std::nullopt}},
                           .referer = std::nullopt,
                           .origin = std::nullopt,
                           .user_agent = std::nullopt,
                           .cookie_header = std::nullopt};
    auto listing = list_playlist(wrapper_, (*trickling)->http_url("/slow.xml"), page, 1,
                                 std::nullopt, test::plain_tool_settings(), work_.path());
    ASSERT_TRUE(listing) << listing.error().text();
    // The file must be there as soon as `list_playlist` returns; otherwise the check for an empty
    // folder at the end would prove nothing.
    EXPECT_FALSE(fs::is_empty(work_.path())) << "the run's cookie file";
    std::this_thread::sleep_for(1500ms);
    // Were the listing already done, the cancel below would have nothing to stop.
    ASSERT_FALSE(listing->status().done);
    listing->cancel();
    // Read without any wait: `cancel` must return with the listing already done, and a cancel is
    // not an error.
    const ListingStatus status = listing->status();
    EXPECT_TRUE(status.done);
    EXPECT_FALSE(status.error);
    // A second cancel must change nothing.
    listing->cancel();
    // Kept to compare at the end: no entry may be counted after the cancel, even while the run is
    // being cleared away.
    const std::uint64_t listed = status.listed;
    expect_no_listing_process_left(pids_);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The cookie file may go a little after `cancel` returns, so its removal is given up to 10
    // seconds.
    while (!fs::is_empty(work_.path()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(fs::is_empty(work_.path()));
    EXPECT_EQ(listing->status().listed, listed);
    EXPECT_FALSE(listing->status().error);
}

// A stand-in yt-dlp that prints a prepared output, then fails or lingers.
class PlaylistProtocol : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::adopt_orphans(); }

    // Each call writes a new program and a new output file, numbered by `runs_`, so one test can
    // start several listings. `after` is shell code that runs once the output is printed and sets
    // how the program ends.
    PlaylistListing run(const std::string& output, const std::string& after = "exit 0",
                        std::uint64_t start = 1) {
        const fs::path printed = folder_.path() / ("output" + std::to_string(++runs_));
        testing::write_file(printed, output);
        // The question for the version is answered first and leaves before the process id is
        // noted, so `pids` lists only the real runs. The output goes through `cat` from a file,
        // which spares it any shell quoting and any limit on argument length.
        const fs::path program =
            test::script(folder_.path() / ("yt-dlp" + std::to_string(runs_)),
                         "[ \"$1\" = --version ] && { echo 2023.03.04; exit 0; }\necho $$ >> '" +
                             pids().string() + "'\ncat '" + printed.string() + "'\n" + after);
        auto listing = list_playlist(program, "https://list.example/feed", {}, start, std::nullopt,
                                     test::plain_tool_settings(), folder_.path());
        // An ASSERT needs a function that returns nothing, and this one returns the listing.
        EXPECT_TRUE(listing) << listing.error().text();
        return std::move(*listing);
    }

    fs::path pids() const { return folder_.path() / "pids"; }

    testing::TempFolder folder_;
    int runs_ = 0;
};

// `extra` goes in before the closing brace and must start with its own comma.
std::string listing_entry_line(int n, const std::string& extra = "") {
    return "{\"url\":\"https://list.example/v" + std::to_string(n) + "\",\"title\":\"Video " +
           std::to_string(n) + "\"" + extra + "}\n";
}

TEST_F(PlaylistProtocol, OverLongLinesAreSkippedAndTheLongestLineIsRead) {
    const std::string head = "{\"url\":\"https://list.example/long\",\"title\":\"";
    // The limit counts the line end: 1 is taken off for it and 2 for the closing quote and brace,
    // so the line with its line end is exactly `longest_listing_line` bytes.
    const std::string longest =
        head + std::string(longest_listing_line - 1 - head.size() - 2, 'a') + "\"}";
    ASSERT_EQ(longest.size() + 1, longest_listing_line);
    // A skipped line must neither end the listing nor take a number: the last entry has index 3
    // although it is on the fourth line.
    auto listing = run(std::string(300'000, 'x') + "\n" + listing_entry_line(1) + longest + "\n" +
                       listing_entry_line(2));
    const auto entries = poll_listing_until_done(listing, 20ms);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].url, "https://list.example/v1");
    EXPECT_EQ(entries[1].url, "https://list.example/long");
    EXPECT_EQ(entries[2].index, 3u);
    expect_no_listing_process_left(pids());
}

TEST_F(PlaylistProtocol, TheCapStopsTheRunWithoutAnError) {
    std::string many;
    for (int i = 1; i <= 25'000; ++i) many += listing_entry_line(i);
    // Unless it is killed, it lingers a minute after its output and then says so.
    const fs::path lived = folder_.path() / "lived";
    // The script would write `lived` only after a minute. The listing is done well before that,
    // and the missing file shows that the script had not run on to its end by then.
    auto capped = run(many, "sleep 60\necho lived > '" + lived.string() + "'");
    poll_listing_until_done(capped, 20ms);
    const ListingStatus status = capped.status();
    EXPECT_TRUE(status.done);
    EXPECT_TRUE(status.capped);
    EXPECT_FALSE(status.error);
    EXPECT_EQ(status.listed, most_listed_entries);
    // The last entry kept is the one at the cap itself, so the entries before it are neither
    // dropped nor moved to make room.
    EXPECT_EQ(capped.entries_since(most_listed_entries - 1).at(0).index, most_listed_entries);
    EXPECT_FALSE(fs::exists(lived));

    // Cutting the text where entry 20,001 starts leaves exactly 20,000 lines. A list that just
    // fills the cap is complete, so it must not be marked as capped.
    many.resize(many.find(listing_entry_line(20'001)));
    auto exact = run(many);
    poll_listing_until_done(exact, 20ms);
    EXPECT_FALSE(exact.status().capped);
    EXPECT_EQ(exact.status().listed, most_listed_entries);
    EXPECT_FALSE(exact.status().error);
    expect_no_listing_process_left(pids());
}

TEST_F(PlaylistProtocol, AFailedRunKeepsItsEntriesAndGivesItsError) {
    // The entries printed before the failure stay. The error text is the `ERROR:` line from
    // stderr, with that prefix replaced by `yt-dlp failed: `.
    auto listing = run(listing_entry_line(1) + listing_entry_line(2) + listing_entry_line(3),
                       "echo 'ERROR: the list went away' >&2\nexit 1");
    const auto entries = poll_listing_until_done(listing, 20ms);
    EXPECT_EQ(entries.size(), 3u);
    const ListingStatus status = listing.status();
    EXPECT_TRUE(status.done);
    EXPECT_EQ(status.error, "yt-dlp failed: the list went away");

    // An empty list from a run that exits with 0 is a valid answer, not a failure.
    auto quiet = run("", "exit 0");
    poll_listing_until_done(quiet, 20ms);
    EXPECT_EQ(quiet.status().listed, 0u);
    EXPECT_FALSE(quiet.status().error);
    expect_no_listing_process_left(pids());
}

TEST_F(PlaylistProtocol, EntriesAreReadAsTheyCome) {
    const std::string output =
        "{\"url\":\"https://list.example/a\",\"title\":\"[Deleted video]\",\"playlist_index\":7}\n"
        "{\"url\":\"https://list.example/b\",\"title\":\"  Spaced  "
        "\",\"availability\":\"needs_auth\","
        "\"playlist_count\":40,\"playlist_title\":\"  \"}\n"
        "{\"url\":\"https://list.example/c\",\"title\":\"   "
        "\",\"id\":\"cid\",\"availability\":\"NEEDS_AUTH\","
        "\"playlist_count\":50,\"playlist_title\":\" The list \"}\n"
        // Unusable lines: none of them moves the numbering.
        "{\"url\":\"https://list.example/x\",\"title\":\"a\",\"title\":\"b\"}\n"
        "{\"url\":\"https://list.example/y\",\"playlist_index\":-3}\n"
        "{\"url\":\"https://list.example/z\",\"duration\":\"12\"}\n"
        "{\"url\":\"HTTPS://list.example/w\"}\n"
        "{\"url\":\"ftp://list.example/w\"}\n"
        "{\"id\":\"no address\"}\n"
        "not json\n"
        "{\"url\":\"https://list.example/d\",\"webpage_url\":\"https://list.example/"
        "page-d\",\"duration\":12.5}\n"
        "{\"url\":\"https://list.example/e\",\"duration\":-1}\n"
        "{\"url\":\"https://list.example/f\",\"duration\":null,\"title\":null}";
    // The last line of the output has no line end and must still be read, as entry 12.
    auto listing = run(output);
    const auto entries = poll_listing_until_done(listing, 20ms);
    ASSERT_EQ(entries.size(), 6u);
    // The first line gives index 7 and the others count on from there, 8 to 12, past the unusable
    // lines. A title is trimmed; a blank one falls back to the id, a missing one to the address
    // when there is no id. `webpage_url` wins over `url`. `needs_auth` marks an entry as
    // unavailable, but only in lower case. A duration of -1 is dropped while the entry stays.
    const std::vector<PlaylistEntry> expected{
        {.index = 7,
         .title = "[Deleted video]",
         .url = "https://list.example/a",
         .duration = {},
         .unavailable = true},
        {.index = 8,
         .title = "Spaced",
         .url = "https://list.example/b",
         .duration = {},
         .unavailable = true},
        {.index = 9,
         .title = "cid",
         .url = "https://list.example/c",
         .duration = {},
         .unavailable = false},
        {.index = 10,
         .title = "https://list.example/page-d",
         .url = "https://list.example/page-d",
         .duration = 12.5,
         .unavailable = false},
        {.index = 11,
         .title = "https://list.example/e",
         .url = "https://list.example/e",
         .duration = {},
         .unavailable = false},
        {.index = 12,
         .title = "https://list.example/f",
         .url = "https://list.example/f",
         .duration = {},
         .unavailable = false},
    };
    EXPECT_EQ(entries, expected);
    const ListingStatus status = listing.status();
    // The first count seen stays: 40, not the later 50. A blank playlist title is passed over, so
    // the title comes from the third line, and unlike an entry's title it keeps its blanks.
    EXPECT_EQ(status.total, 40u);
    EXPECT_EQ(status.title, " The list ");
    expect_no_listing_process_left(pids());
}

TEST_F(PlaylistProtocol, WithoutIndexesEntriesAreNumberedFromTheStart) {
    // No line has a `playlist_index`, so numbering starts at the `start` that was asked for, 51,
    // and not at 1.
    auto listing = run(listing_entry_line(1) + listing_entry_line(2), "exit 0", 51);
    const auto entries = poll_listing_until_done(listing, 20ms);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].index, 51u);
    EXPECT_EQ(entries[1].index, 52u);
    expect_no_listing_process_left(pids());
}

// Items count from 1, so start 0 is read as 1. An end below the start is raised to it: 10 to 5
// asks for item 10 alone, and 0 to 0 for item 1.
TEST(PlaylistRange, TheItemsAskedFor) {
    EXPECT_EQ(playlist_items_range(0, std::nullopt), "1:");
    EXPECT_EQ(playlist_items_range(51, std::nullopt), "51:");
    EXPECT_EQ(playlist_items_range(10, 5), "10:10");
    EXPECT_EQ(playlist_items_range(51, 100), "51:100");
    EXPECT_EQ(playlist_items_range(0, 0), "1:1");
}

TEST(PlaylistRange, TheRangeReachesYtDlp) {
    testing::TempFolder folder;
    const fs::path argv = folder.path() / "argv";
    const fs::path pids = folder.path() / "pids";
    // A call for the version exits before it writes, so `argv` holds the arguments of the listing
    // run, one to a line. Each run overwrites the file, so the second row does not see the first
    // one's range.
    const fs::path program = test::script(
        folder.path() / "yt-dlp", "[ \"$1\" = --version ] && exit 0\necho $$ >> '" + pids.string() +
                                      "'\nprintf '%s\\n' \"$@\" > '" + argv.string() + "'");
    for (const auto& [start, end, range] :
         std::vector<std::tuple<std::uint64_t, std::optional<std::uint64_t>, std::string>>{
             {0, std::nullopt, "1:"}, {10, 5, "10:10"}}) {
        auto listing = list_playlist(program, "https://list.example/feed", {}, start, end,
                                     test::plain_tool_settings(), folder.path());
        ASSERT_TRUE(listing) << listing.error().text();
        // The arguments may be read only once the run is over, since the script writes them while
        // it runs.
        poll_listing_until_done(*listing, 20ms);
        const std::string asked = testing::read_file(argv);
        // One search for the joined text checks the options, their order and that nothing stands
        // between them.
        EXPECT_NE(asked.find("--flat-playlist\n--lazy-playlist\n-j\n--playlist-items\n" + range +
                             "\n--no-warnings\n"),
                  std::string::npos)
            << asked;
        // The address comes last, after `--`, so yt-dlp cannot take it for an option whatever it
        // starts with.
        EXPECT_TRUE(asked.ends_with("--\nhttps://list.example/feed\n")) << asked;
    }
    expect_no_listing_process_left(pids);
}

TEST(PlaylistDuration, ShortTexts) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are rounded to a whole number, halves upward, before they are split: 3599.5 becomes
    // 3600 and so 1:00:00, never 59:60. Hours are not turned into days: 360000 / 3600 gives
    // 100:00:00. A negative number or NaN gives 0:00.
    for (const Case& c : std::vector<Case>{{0, "0:00"},
                                           {0.5, "0:01"},
                                           {59.5, "1:00"},
                                           {3599.4, "59:59"},
                                           {3599.5, "1:00:00"},
                                           {86400, "24:00:00"},
                                           {360000, "100:00:00"},
                                           {-5, "0:00"},
                                           {std::numeric_limits<double>::quiet_NaN(), "0:00"}}) {
        EXPECT_EQ(format_duration(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace harvel::tools
