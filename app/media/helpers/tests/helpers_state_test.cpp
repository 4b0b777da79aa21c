// What the helpers offer and the Helpers window decide, without a display:
// the offer's status line, bar and advice for each moment of a run, the
// first start's decision, and the Helpers rows against real programs
// (Debian's yt-dlp and gallery-dl, a script that prints nothing) in a
// temporary data folder. In English a path is not isolated: the sentence
// is all left to right.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/media/helpers/helpers_offer.h"
#include "app/media/helpers/helpers_page.h"
#include "testing/temp_folder.h"
#include "tools/programs.h"
#include "tools/tools_folder.h"

namespace harvel::app::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A status of a run still under way: nothing done, no failure, not finished. `index` counts from
// 1, as the "1 of 2" in the texts below shows.
HelpersStatus running(std::string tool, std::size_t index, std::size_t total) {
    HelpersStatus status;
    status.current = std::move(tool);
    status.index = index;
    status.total = total;
    return status;
}

// Each row pairs a status and the current download's share with the line, tone and bar expected.
// The bar covers the whole run, not the one file: yt-dlp at 0.4 as the first of two gives 0.4 / 2
// = 0.2, and ffmpeg at 0.5 as the second gives (1 + 0.5) / 2 = 0.75.
TEST(HelpersOfferStatus, EachMomentOfARunHasItsLineToneAndBar) {
    HelpersStatus ready_one = running("ffmpeg", 2, 2);
    ready_one.done = {{"yt-dlp", "2025.11.12"}};
    // Copied from the run where yt-dlp is already done, so the failure keeps that half: one helper
    // of two leaves the bar at 0.5 and does not send it back to zero.
    HelpersStatus failed = ready_one;
    failed.current.reset();
    failed.finished = true;
    failed.failure = HelpersFailure{"the connection was refused", "ffmpeg", std::nullopt};
    HelpersStatus finished;
    finished.finished = true;
    finished.done = {{"yt-dlp", "2025.11.12"}, {"ffmpeg", "system"}};
    struct Case {
        HelpersStatus status;
        std::optional<float> downloaded;
        OfferStatus expected;
    };
    // An unknown share reads as 0%, and a full one turns the line from "Downloading" to
    // "Checking", because the file has arrived but does not yet count as ready.
    const Case cases[] = {
        {HelpersStatus{}, std::nullopt, {"Starting...", StatusTone::Text, 0.0f}},
        {running("yt-dlp", 1, 2), std::nullopt, {"Downloading yt-dlp (1 of 2)... 0%", StatusTone::Text, 0.0f}},
        {running("yt-dlp", 1, 2), 0.4f, {"Downloading yt-dlp (1 of 2)... 40%", StatusTone::Text, 0.2f}},
        {running("yt-dlp", 1, 2), 1.0f, {"Checking yt-dlp (1 of 2)...", StatusTone::Text, 0.5f}},
        {ready_one, 0.5f, {"Downloading ffmpeg (2 of 2)... 50%", StatusTone::Text, 0.75f}},
        {failed, std::nullopt,
         {"ffmpeg could not be downloaded: the connection was refused", StatusTone::Error, 0.5f}},
        {finished, std::nullopt, {"Ready: yt-dlp 2025.11.12, ffmpeg system", StatusTone::Success, 1.0f}},
    };
    for (const Case& c : cases) {
        const OfferStatus shown = offer_status(c.status, c.downloaded);
        EXPECT_EQ(shown.text, c.expected.text);
        EXPECT_EQ(shown.tone, c.expected.tone) << c.expected.text;
        // Compared with a tolerance because the shares are floats: 0.4f halved need not be the
        // exact bits of 0.2f.
        EXPECT_NEAR(shown.fraction, c.expected.fraction, 1e-6) << c.expected.text;
    }
}

// The same status is changed step by step to walk through the choices: no run, a run under way, a
// finished one, then a finished one that failed.
TEST(HelpersOfferStatus, TheAdviceFollowsTheRun) {
    EXPECT_EQ(offer_advice(std::nullopt), "Not now? Get them later from Tasks → Download video from a page.");
    EXPECT_EQ(offer_advice(running("yt-dlp", 1, 1)), "They keep downloading if you close this window.");
    HelpersStatus ended;
    ended.finished = true;
    EXPECT_EQ(offer_advice(ended), "All set: on a page with a video, use Tasks → Download video from a page.");
    // A failure that brings its own advice has that text shown as it is, ahead of the general
    // sentences tested next.
    ended.failure = HelpersFailure{"p", "yt-dlp", "Try again later"};
    EXPECT_EQ(offer_advice(ended), "Try again later");
    // With no advice of its own, the failure's tool decides: yt-dlp gets the hint about the
    // connection, while ffmpeg gets the one about the system's packages.
    ended.failure->advice.reset();
    EXPECT_EQ(offer_advice(ended), "Check your connection, then try again, or get them later from the video window.");
    ended.failure->tool = "ffmpeg";
    EXPECT_EQ(offer_advice(ended),
              "install ffmpeg with your system's packages (apt install ffmpeg), then start Harvel again");
}

// The third argument alone decides the second field, whether the offer opens; the first field is
// set either way, so the question counts as asked even when nothing is missing. The last two calls
// change one of the other arguments each, and both then give the empty answer.
TEST(HelpersOfferStatus, TheFirstStartAsksOnceAndOpensOnlyWhenAHelperIsMissing) {
    EXPECT_EQ(first_start_offer(true, false, true), (FirstStartOffer{true, true}));
    EXPECT_EQ(first_start_offer(true, false, false), (FirstStartOffer{true, false}));
    EXPECT_EQ(first_start_offer(true, true, true), FirstStartOffer{});
    EXPECT_EQ(first_start_offer(false, false, true), FirstStartOffer{});
    EXPECT_FALSE(video_helpers_missing(std::nullopt)) << "no data folder, nothing to offer";
    HelpersOffer offer;
    // The executor is empty and the offer has no tools folder, so the call has to return before it
    // starts anything.
    start_offer_run(offer, asio::any_io_executor{}, wake_calling({}));
    EXPECT_FALSE(offer.run) << "no run without a tools folder";
}

// Gives each test a page over its own temporary data folder. A test starts a job on the page, then
// calls `wait_for_check`, which stands in for the window's frames by taking finished jobs on the
// test's thread. The environment belongs to the whole process, so `SetUp` sets HOME and PATH
// afresh and a test that changes PATH does not disturb the next one here.
class HelpersRows : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("PATH", "/usr/bin", 1);
        // Set before the first refresh, which reads the rows from this folder.
        page_.tools = folder_.path() / "tools";
        refresh();
    }

    // The rows read again as the page reads them, off the window thread.
    void refresh() {
        start_helpers_refresh(page_);
        wait_for_check();
    }

    // Until the check and the rows' read after it have ended.
    void wait_for_check() {
        // A check that ends can be followed by a new read of the rows, so both must be clear
        // before the page is settled. The deadline keeps a job that never ends from hanging the
        // test; the expectations after the call then run on whatever the page holds.
        const auto deadline = std::chrono::steady_clock::now() + 2min;
        while ((page_.check || page_.reading) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            take_finished_jobs(page_);
        }
    }

    // The raw text, so that two reads can be compared whole. It needs `page_.tools`, which `SetUp`
    // fills.
    std::string programs_json() const { return harvel::testing::read_file(*page_.tools / "programs.json"); }

    // Declared before the page, so it is destroyed after it: the folder outlives the page that
    // points into it.
    harvel::testing::TempFolder folder_;
    HelpersPage page_;
};

// Two states of one row in turn: first the system's gallery-dl with no choice recorded, then a
// recorded program below the oldest version taken, 1.19.0 against 1.20.0. The second is undone
// through `use_own_copy`, which has to drop the choice.
TEST_F(HelpersRows, TheSystemsProgramsAndATooOldChoiceAreShownAndTheChoiceForgotten) {
    if (!fs::exists("/usr/bin/gallery-dl")) GTEST_SKIP() << "Debian's gallery-dl is not installed";
    EXPECT_EQ(helper_status_text(page_, tools::Tool::GalleryDl),
              "Your system's: /usr/bin/gallery-dl (1.25.3)");
    EXPECT_FALSE(helper_flag_text(page_, tools::Tool::GalleryDl));
    EXPECT_TRUE(can_use_own_copy(page_, tools::Tool::GalleryDl));

    const fs::path old = folder_.write("old-gallery-dl", "#!/bin/sh\necho 1.19.0\n");
    tools::Programs programs;
    programs.gallery_dl = tools::Installed{"1.19.0", old};
    // Saved straight to the data folder and not through `start_program_check`, so the page meets
    // the old version as a choice that was already there.
    ASSERT_TRUE(programs.save(*page_.tools));
    refresh();
    EXPECT_EQ(helper_status_text(page_, tools::Tool::GalleryDl),
              "Your own program (1.19.0) is too old: Harvel needs 1.20.0 or newer");
    ASSERT_TRUE(can_use_own_copy(page_, tools::Tool::GalleryDl));
    use_own_copy(page_, tools::Tool::GalleryDl, asio::any_io_executor{});
    EXPECT_FALSE(can_pick_program(page_)) << "forgetting runs off the window thread";
    wait_for_check();
    EXPECT_FALSE(page_.last_error);
    // The choice must be gone in both places, from the page's own state and from the record loaded
    // again from disk.
    EXPECT_FALSE(page_.user[2]);
    EXPECT_FALSE(tools::Programs::load(*page_.tools).gallery_dl);
}

// Four picks on one page, in an order that matters: two refusals with nothing recorded yet, one
// program accepted, then a refusal that must leave the accepted one in place.
TEST_F(HelpersRows, APickedProgramIsRecordedOnlyWhenItAnswersWithAVersion) {
    if (!fs::exists("/usr/bin/yt-dlp")) GTEST_SKIP() << "Debian's yt-dlp is not installed";
    // It exits with 0, so a clean exit alone is not enough for a program to be accepted: it must
    // also print a version.
    const fs::path silent = folder_.write("silent", "#!/bin/sh\nexit 0\n");
    ::chmod(silent.c_str(), 0755);
    start_program_check(page_, tools::Tool::YtDlp, silent);
    // These expectations do not depend on how fast the script ends, since the page takes a
    // finished job only in `take_finished_jobs`, which first runs in `wait_for_check`. Until then
    // the row shows the check, and neither another pick nor an own copy is allowed for any tool.
    ASSERT_TRUE(page_.check);
    EXPECT_FALSE(can_pick_program(page_));
    for (const tools::Tool tool : tools::all_tools) EXPECT_FALSE(can_use_own_copy(page_, tool));
    EXPECT_EQ(helper_status_text(page_, tools::Tool::YtDlp), "Checking the program...");
    wait_for_check();
    ASSERT_TRUE(page_.last_error);
    EXPECT_FALSE(page_.last_error->empty());
    EXPECT_FALSE(fs::exists(*page_.tools / "programs.json")) << "a refused program is never written";

    // The path exists but is a folder, which gets a message of its own.
    start_program_check(page_, tools::Tool::YtDlp, folder_.path());
    wait_for_check();
    EXPECT_EQ(page_.last_error, "the file isn't a program");

    start_program_check(page_, tools::Tool::YtDlp, "/usr/bin/yt-dlp");
    wait_for_check();
    // An accepted program also clears the error left by the pick before it. The dereference is
    // reached only when the expectation fails, which is when there is an error to print.
    EXPECT_FALSE(page_.last_error) << *page_.last_error;
    const std::string recorded = programs_json();
    EXPECT_NE(recorded.find("/usr/bin/yt-dlp"), std::string::npos);
    EXPECT_EQ(helper_status_text(page_, tools::Tool::YtDlp),
              "Your own program: /usr/bin/yt-dlp (2023.03.04)");

    // The silent script again, now with a choice on record: the refusal is reported, but the file
    // must keep the earlier program to the byte.
    start_program_check(page_, tools::Tool::YtDlp, silent);
    wait_for_check();
    EXPECT_TRUE(page_.last_error);
    EXPECT_EQ(programs_json(), recorded) << "the file compared before and after";
}

// Debian's yt-dlp of 2023 is over a year old: its row says so and offers
// the signed own copy beside it; once the user picks it, that is their
// choice and nothing is flagged.
TEST_F(HelpersRows, AYearOldSystemYtDlpIsFlaggedWithTheOwnCopy) {
    if (!fs::exists("/usr/bin/yt-dlp")) GTEST_SKIP() << "Debian's yt-dlp is not installed";
    EXPECT_EQ(helper_status_text(page_, tools::Tool::YtDlp), "Your system's: /usr/bin/yt-dlp (2023.03.04)");
    EXPECT_EQ(helper_flag_text(page_, tools::Tool::YtDlp), "Over a year old: use Harvel's signed own copy beside it");
    EXPECT_TRUE(can_use_own_copy(page_, tools::Tool::YtDlp));

    // The same file with the same version, now picked by hand: only where the choice came from has
    // changed, and that alone removes the flag.
    start_program_check(page_, tools::Tool::YtDlp, "/usr/bin/yt-dlp");
    wait_for_check();
    EXPECT_FALSE(helper_flag_text(page_, tools::Tool::YtDlp));
}

// The limit is one year back from the given day, and that day itself still passes: seen from
// 2025-06-01, 2024.06.01 is not stale and 2024.05.31 is. A further numeric part is ignored. Text
// that is no proper date, such as month 13, a month without its zero or a trailing letter, is
// never called stale.
TEST(YtDlpAge, AVersionIsItsReleaseDay) {
    using namespace std::chrono;
    // The day is passed in, so the table gives the same answers whenever the test runs.
    const sys_days today = sys_days(year(2025) / 6 / 1);
    struct Case {
        const char* version;
        bool stale;
    };
    const Case cases[] = {
        {"2023.03.04", true},     {"2024.05.31", true},   {"2024.06.01", false}, {"2025.05.30.232431", false},
        {"2024.05.31.1", true},   {"2024.13.01", false},  {"system", false},     {"", false},
        {"2024.5.31", false},     {"2024.05.31x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::is_stale_ytdlp(c.version, today), c.stale) << c.version;
}

// PATH now names the temporary folder, which holds neither helper.
TEST_F(HelpersRows, NothingFoundOffersOnlyAnotherProgram) {
    ::setenv("PATH", folder_.path().c_str(), 1);
    // `SetUp` has already read the rows with /usr/bin on the PATH, so they must be read again to
    // see the change.
    refresh();
    EXPECT_EQ(helper_status_text(page_, tools::Tool::YtDlp), "Not installed yet");
    EXPECT_TRUE(can_pick_program(page_));
    EXPECT_FALSE(can_use_own_copy(page_, tools::Tool::YtDlp));
    EXPECT_FALSE(can_use_own_copy(page_, tools::Tool::Ffmpeg));
}

}  // namespace
}  // namespace harvel::app::media
