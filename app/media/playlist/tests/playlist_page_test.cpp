// The playlist page without a window: Debian's yt-dlp lists a 120-item
// feed on nginx in batches of 50, a stand-in yt-dlp fails part way, and
// the page's choosing, texts, question and outcome.
#include "app/media/playlist/playlist_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/process_end.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::app::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stands in for the window's frames: poll copies what has arrived and returns false once the
// listing is over. After 120 seconds the wait gives up without a failure of its own, and the
// checks that follow it in the test report what is missing.
void poll_until_listed(PlaylistDialog& page) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (page.poll() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
}

std::string feed_text(const std::string& root, int items) {
    std::string text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Course</title><link>" + root +
                       "/</link>";
    for (int i = 1; i <= items; ++i) {
        // The item number in the query gives each entry an address of its own, though the path is
        // the same for all.
        const std::string address = root + "/clip.mp4?item=" + std::to_string(i);
        text += "<item><title>Item " + std::to_string(i) + "</title><link>" + address + "</link><enclosure url=\"" +
                address + "\" type=\"video/mp4\" length=\"1\"/><guid>item-" + std::to_string(i) + "</guid></item>";
    }
    return text + "</channel></rss>";
}

// The "--playlist-items" of every run, in order.
std::vector<std::string> asked_ranges(const fs::path& argv) {
    std::vector<std::string> ranges;
    const std::string text = fs::exists(argv) ? harvel::testing::read_file(argv) : std::string();
    const std::string flag = "--playlist-items\n";
    // Searching on from at + 1 steps past the match just found; starting at the same place would
    // find it forever.
    for (std::size_t at = text.find(flag); at != std::string::npos; at = text.find(flag, at + 1)) {
        const std::size_t from = at + flag.size();
        ranges.push_back(text.substr(from, text.find('\n', from) - from));
    }
    return ranges;
}

class PlaylistListings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harvel::testing::adopt_orphans(); }
    // The log sits in a folder made anew for each test, so the ranges of one test never mix with
    // those of another.
    fs::path argv() const { return tools_.path() / "argv"; }
    harvel::testing::TempFolder tools_;
};

TEST_F(PlaylistListings, AFeedWithoutACountIsListedFiftyAtATimeToItsEnd) {
    harvel::testing::TempFolder site;
    auto server = harvel::testing::NginxServer::start(site.path(), {.access_log = true});
    ASSERT_TRUE(server) << server.error();
    site.write("feed.xml", feed_text((*server)->http_url(""), 120));
    const std::string real = harvel::testing::find_program("yt-dlp").value_or("yt-dlp").string();
    // The wrapper appends its arguments to the log, since three runs share the file, and then
    // becomes the real program through exec, so no shell is left between the page and yt-dlp.
    const fs::path ytdlp = tools::test::script(tools_.path() / "yt-dlp", "printf '%s\\n' \"$@\" >> '" +
                                                                             argv().string() + "'\nexec '" + real +
                                                                             "' --no-cache-dir \"$@\"");
    // No expected count puts the page in batch mode, and the empty title leaves room for the
    // feed's own, "Course".
    PlaylistDialog page = PlaylistDialog::open(ytdlp, (*server)->http_url("/feed.xml"), {}, std::nullopt, "");
    ASSERT_TRUE(page.batch_mode);
    std::vector<std::size_t> listed;
    // 120 items take three runs of 50, 50 and 20. The last comes up short of its 50, which tells
    // the page that the end is reached, so no further offer follows.
    for (int run = 0; run < 3; ++run) {
        // This holds before the first poll: a listing that is still being started already counts
        // as running and can be stopped.
        ASSERT_EQ(page.offer(), PlaylistOffer::stop) << page.message.value_or("");
        poll_until_listed(page);
        listed.push_back(page.entries.size());
        // The message is read only when the check fails, which is when there is one.
        EXPECT_FALSE(page.message) << *page.message;
        if (page.offer() == PlaylistOffer::load_more) page.list_further();
    }
    EXPECT_EQ(asked_ranges(argv()), (std::vector<std::string>{"1:50", "51:100", "101:150"}));
    EXPECT_EQ(listed, (std::vector<std::size_t>{50, 100, 120}));
    // Each listing read the feed from the loopback server itself.
    std::vector<std::string> answered;
    for (const auto& entry : (*server)->access_log())
        answered.push_back(entry.request + " " + std::to_string(entry.status));
    // One request per run and none for clip.mp4: listing reads the feed but does not open the
    // videos.
    EXPECT_EQ(answered, std::vector<std::string>(3, "GET /feed.xml HTTP/1.1 200"));
    EXPECT_EQ(page.offer(), std::nullopt);
    EXPECT_EQ(page.title, "Course");
    EXPECT_EQ(page.entries.back().title, "Item 120");
    EXPECT_EQ(page.chosen_count, 120u);
    EXPECT_EQ(playlist_status_text(page), "Course: 120 videos");
}

TEST_F(PlaylistListings, AListingThatFailsKeepsItsVideosAndOffersTheRest) {
    std::string lines;
    // The indexes go up in steps of two, so video 120 has index 240. That sets the position in the
    // playlist apart from the number of videos received.
    for (int i = 1; i <= 120; ++i) {
        lines += "{\"url\":\"https://list.example/v" + std::to_string(i) + "\",\"title\":\"Video " +
                 std::to_string(i) + "\",\"playlist_index\":" + std::to_string(2 * i) +
                 ",\"playlist_count\":300}\n";
    }
    const fs::path printed = tools_.path() / "printed";
    harvel::testing::write_file(printed, lines);
    // The version question is answered before anything is logged. A listing prints all 120 lines
    // first and only then fails, so the videos arrive together with an error exit.
    const fs::path ytdlp = tools::test::script(
        tools_.path() / "yt-dlp", "[ \"$1\" = --version ] && { echo 2023.03.04; exit 0; }\nprintf '%s\\n' \"$@\" >> '" +
                                      argv().string() + "'\ncat '" + printed.string() +
                                      "'\necho 'ERROR: the site closed the connection' >&2\nexit 1");
    // A known count of 300 turns batch mode off, and the first range is open-ended: "1:".
    PlaylistDialog page = PlaylistDialog::open(ytdlp, "https://list.example/feed", {}, 300, "Feed");
    poll_until_listed(page);
    ASSERT_EQ(page.entries.size(), 120u);
    ASSERT_TRUE(page.message);
    EXPECT_TRUE(page.message->starts_with("Listing stopped after 120 videos: yt-dlp failed: ")) << *page.message;
    EXPECT_NE(page.message->find("the site closed the connection"), std::string::npos) << *page.message;
    EXPECT_EQ(playlist_status_text(page), "Feed: 120 of 300 videos listed");
    ASSERT_EQ(page.offer(), PlaylistOffer::list_rest);
    page.list_further();
    poll_until_listed(page);
    // The second run goes on from the last index plus one, 240 + 1 = 241. Going by the count would
    // ask from 121 and list half of the videos again.
    EXPECT_EQ(asked_ranges(argv()), (std::vector<std::string>{"1:", "241:"}));
}

TEST_F(PlaylistListings, StoppingABatchAlwaysOffersMore) {
    // The sleep keeps the program alive after its one video, so the listing is still running when
    // it is stopped.
    const fs::path ytdlp = tools::test::script(
        tools_.path() / "yt-dlp",
        "[ \"$1\" = --version ] && exit 0\necho '{\"url\":\"https://list.example/v1\",\"title\":\"One\"}'\nsleep 60");
    PlaylistDialog page = PlaylistDialog::open(ytdlp, "https://list.example/feed", {}, std::nullopt, "");
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Waits for the first video, not for the end, which would be a minute away.
    while (page.poll() && page.entries.empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(page.entries.size(), 1u);
    page.stop_listing();
    // One video is far short of a batch of 50, but a stopped run says nothing about where the
    // playlist ends, so more is still offered.
    EXPECT_EQ(page.offer(), PlaylistOffer::load_more);
    EXPECT_TRUE(playlist_status_text(page).ends_with(": 1 video")) << playlist_status_text(page);
}

TEST(PlaylistStart, AProgramThatCannotStartLeavesItsTextOnTheNote) {
    // Opening returns normally even though the program does not exist; the failure is found on the
    // starting thread and reaches the page through poll.
    PlaylistDialog page = PlaylistDialog::open("/nonexistent/yt-dlp", "https://list.example/feed", {}, 3, "x");
    poll_until_listed(page);
    EXPECT_FALSE(page.running());
    ASSERT_TRUE(playlist_note(page));
    EXPECT_TRUE(playlist_note(page)->error);
    EXPECT_FALSE(page.message->empty());
    // Nothing was listed, so there is no third button, although three videos were expected.
    EXPECT_EQ(page.offer(), std::nullopt);
}

}  // namespace
}  // namespace harvel::app::media
