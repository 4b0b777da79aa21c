// The gallery dialog without a window: Debian's gallery-dl asked about
// addresses on nginx and a site's address it knows without a server,
// stand-in gallery-dl programs chosen in programs.json that fail or answer
// slowly (each run logged), the limit and the name, and the download added
// to an App over the loopback rig: its folder's entries, started at once
// through gallery-dl to Complete, or filed for later; and the Add URL road.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/dialogs/add_url_outcomes.h"
#include "app/media/gallery/gallery_adds.h"
#include "app/media/gallery/gallery_state.h"
#include "app/tests/app_rig.h"
#include "ipc/data_dir.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/programs.h"
#include "tools/release_addresses.h"

namespace harvel::app::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// gallery-dl knows this address by its form alone, so no test has to reach the site.
constexpr std::string_view flickr_album = "https://www.flickr.com/photos/someone/albums/123";

// The page's work of one frame, without its drawing.
void gallery_frame(GalleryState& state) {
    // Answers are taken before anything new is started, so one frame can end a check and begin the
    // next. The typing test relies on this.
    take_gallery_jobs(state);
    look_up_gallery_dl(state);
    start_gallery_check_when_due(state);
}

// Job answers reach the state only inside gallery_frame, so `done` is asked after each frame.
// False means that the patience ran out, which a test must assert on before it reads the state.
bool frames_until(GalleryState& state, const std::function<bool()>& done, std::chrono::seconds patience = 60s) {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < give_up) {
        gallery_frame(state);
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Either end of a check stops the wait. Waiting for a verdict alone would use up the whole
// patience when the check fails.
bool checked(const GalleryState& state) { return state.verdict || state.error; }

class GalleryDialog : public test::AppRig {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(pictures_.path() / "pics");
        pictures_.write("pics/a.jpg", std::string(4000, 'a'));
        pictures_.write("page.html", "<html><body><p>No gallery here</p></body></html>");
        auto started = testing::NginxServer::start(pictures_.path());
        ASSERT_TRUE(started) << started.error();
        // The suite owns the server through a raw pointer until TearDownTestSuite deletes it,
        // while the folder it serves still exists. If the start failed, the pointer stays null,
        // and deleting null does nothing.
        nginx_ = started->release();
    }
    static void TearDownTestSuite() { delete nginx_; }
    void SetUp() override { ipc::set_data_dir(folder.path() / "data"); }

    bool debian_gallery_dl() const { return fs::exists("/usr/bin/gallery-dl"); }

    // A stand-in gallery-dl chosen in programs.json: each run appends its
    // last argument (the address) to runs.log, then runs `body`.
    fs::path runs_log() const { return folder.path() / "runs.log"; }
    void choose_stand_in(const std::string& body) {
        const fs::path program = folder.path() / "stand-in-gallery-dl";
        // The empty loop walks all the arguments and so leaves the final one in `last`. The log
        // line is written before `body`, so a run that fails or sleeps is logged too.
        testing::write_file(program, "#!/bin/sh\nfor last; do :; done\necho \"$last\" >> '" + runs_log().string() +
                                         "'\n" + body);
        ::chmod(program.c_str(), 0755);
        tools::Programs programs;
        programs.gallery_dl = tools::Installed{"1.30.0", program};
        fs::create_directories(folder.path() / "data/tools");
        ASSERT_TRUE(programs.save(folder.path() / "data/tools"));
    }
    // No log file means that no run took place, so a test for no runs can compare with an empty
    // text.
    std::string runs() const { return fs::exists(runs_log()) ? testing::read_file(runs_log()) : std::string(); }

    // The wake function has nothing to call: the tests poll with frames instead of waiting to be
    // woken.
    GalleryState state_for(std::string address) {
        return GalleryState::create(folder.path() / "saved", std::move(address), wake_calling({}));
    }

    static inline testing::TempFolder pictures_;
    static inline testing::NginxServer* nginx_ = nullptr;
};

TEST_F(GalleryDialog, DebiansGalleryDlTellsWhichAddressesItReads) {
    if (!debian_gallery_dl()) GTEST_SKIP() << "Debian's gallery-dl is not installed";
    struct Case {
        std::string address;
        bool readable;
        std::string_view status;
    };
    const Case cases[] = {
        {nginx_->http_url("/pics/a.jpg"), true, "gallery-dl can download this gallery's files."},
        {nginx_->http_url("/page.html"), false,
         "gallery-dl can't read this address. Add it as a file instead (Add URL)."},
        // --extractor-info asks no server.
        {std::string(flickr_album), true, "gallery-dl can download this gallery's files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The blanks around the address must be gone from the verdict, or its comparison with the
        // trimmed text would never match.
        GalleryState state = state_for("  " + c.address + " ");
        EXPECT_FALSE(gallery_downloads_enabled(state));
        ASSERT_TRUE(frames_until(state, [&] { return checked(state); }));
        ASSERT_FALSE(state.error) << *state.error;
        EXPECT_EQ(state.verdict->address, c.address);
        EXPECT_EQ(state.verdict->supported, c.readable);
        EXPECT_EQ(gallery_status(state).kind,
                  c.readable ? GalleryStatusKind::readable : GalleryStatusKind::unreadable);
        EXPECT_EQ(gallery_status(state).text, c.status);
        EXPECT_EQ(gallery_downloads_enabled(state), c.readable);
    }
}

TEST_F(GalleryDialog, AddressesThatAreNotWebPagesAreNeverChecked) {
    choose_stand_in("exit 0\n");
    for (const char* address : {"", "ftp://127.0.0.1/pics", "not an address", "magnet:?xt=urn:btih:abc"}) {
        GalleryState state = state_for(address);
        // The program has to be found first. Otherwise a missing check would only show that the
        // look-up was not done yet.
        ASSERT_TRUE(frames_until(state, [&] { return state.program.has_value(); }));
        for (int i = 0; i < 20; ++i) gallery_frame(state);
        EXPECT_FALSE(state.check_job) << address;
        EXPECT_FALSE(gallery_downloads_enabled(state)) << address;
    }
    EXPECT_EQ(runs(), "");
}

TEST_F(GalleryDialog, FailedCheckKeepsItsErrorAndIsNotRepeatedUntilTheTextChanges) {
    choose_stand_in("echo 'ERROR: the site is down for maintenance' >&2\nexit 1\n");
    const std::string address = nginx_->http_url("/pics/a.jpg");
    GalleryState state = state_for(address);
    ASSERT_TRUE(frames_until(state, [&] { return checked(state); }));
    ASSERT_TRUE(state.error);
    EXPECT_NE(state.error->find("maintenance"), std::string::npos) << *state.error;
    EXPECT_FALSE(state.verdict);
    // There is no verdict after a failure, so without the kept failed address each of these frames
    // could start another run.
    for (int i = 0; i < 100; ++i) gallery_frame(state);
    EXPECT_TRUE(state.error) << "the error stays on the error line";
    EXPECT_FALSE(state.check_job);
    EXPECT_EQ(runs(), address + "\n") << "one check for that address";
    EXPECT_FALSE(gallery_downloads_enabled(state));

    // Another text is checked; so is the first one once the text came back.
    state.address = address + "?page=2";
    // The check's slot is set and the error cleared in the same call, so the error can be tested
    // as soon as the slot shows.
    ASSERT_TRUE(frames_until(state, [&] { return state.check_job != nullptr; }));
    EXPECT_FALSE(state.error) << "a new check clears the error";
    ASSERT_TRUE(frames_until(state, [&] { return !state.check_job; }));
    // By now the kept failure is for the `?page=2` text, so the first address counts as untried
    // again.
    state.address = address;
    // The log ends in `?page=2` until the third run writes its line, so this wait can't end on the
    // earlier runs.
    ASSERT_TRUE(frames_until(state, [&] { return !state.check_job && runs().ends_with(address + "\n"); }));
    EXPECT_EQ(runs(), address + "\n" + address + "?page=2\n" + address + "\n");
}

TEST_F(GalleryDialog, TypingDuringACheckRecordsTheCheckedAddressThenChecksTheNewText) {
    // The pause leaves time to change the text while the first check is still running.
    choose_stand_in("sleep 1\nexit 0\n");
    const std::string first = nginx_->http_url("/pics/a.jpg");
    const std::string second = nginx_->http_url("/pics/");
    GalleryState state = state_for(first);
    ASSERT_TRUE(frames_until(state, [&] { return state.check_job != nullptr; }));
    state.address = second;
    // A running check is reported whatever the text now says, since gallery_status looks at it
    // before the verdict.
    EXPECT_EQ(gallery_status(state).kind, GalleryStatusKind::checking);
    ASSERT_TRUE(frames_until(state, [&] { return state.verdict.has_value(); }));
    EXPECT_EQ(state.verdict->address, first);
    EXPECT_TRUE(state.check_job) << "the new text's check starts in the same frame";
    EXPECT_FALSE(gallery_downloads_enabled(state));
    ASSERT_TRUE(frames_until(state, [&] { return state.verdict->address == second; }));
    EXPECT_TRUE(gallery_downloads_enabled(state));
    // Two runs in this order show that the edit neither started a second check beside the first
    // nor lost the new text.
    EXPECT_EQ(runs(), first + "\n" + second + "\n");
}

TEST_F(GalleryDialog, ClosedHelpersPageLooksTheProgramUpAgainAndChecksTheSameAddress) {
    choose_stand_in("exit 0\n");
    const std::string address = nginx_->http_url("/pics/a.jpg");
    GalleryState state = state_for(address);
    ASSERT_TRUE(frames_until(state, [&] { return state.verdict.has_value(); }));
    open_gallery_helpers(state);
    ASSERT_TRUE(state.helpers);
    // Both the program and the verdict are cleared, so the frames below look the program up and
    // then ask again about unchanged text. Two equal lines in the log prove the second run.
    gallery_helpers_closed(state);
    EXPECT_FALSE(state.helpers);
    EXPECT_FALSE(state.program) << "looked up again";
    EXPECT_FALSE(state.verdict);
    ASSERT_TRUE(frames_until(state, [&] { return state.verdict.has_value(); }));
    EXPECT_EQ(runs(), address + "\n" + address + "\n");
}

TEST_F(GalleryDialog, MissingGalleryDlIsOfferedAndNothingIsChecked) {
    const char* path = std::getenv("PATH");
    const std::string kept = path ? path : "";
    // With an empty PATH and no program chosen, the look-up finds nothing. The variable belongs to
    // the whole process and the look-up runs on another thread, so it must stay empty until the
    // answer is there.
    setenv("PATH", "", 1);
    GalleryState state = state_for(std::string(flickr_album));
    const bool looked_up = frames_until(state, [&] { return state.program.has_value(); });
    for (int i = 0; i < 10; ++i) gallery_frame(state);
    // Put back before the first ASSERT, which would leave the test on failure and pass the empty
    // PATH on to the tests after it.
    setenv("PATH", kept.c_str(), 1);
    ASSERT_TRUE(looked_up);
    EXPECT_FALSE(*state.program);
    EXPECT_FALSE(state.check_job);
    EXPECT_FALSE(gallery_downloads_enabled(state));
    const GalleryStatus status = gallery_status(state);
    // This is the question gallery_status itself asks, so the test holds on systems with either
    // answer.
    if (tools::gallery_dl_exe()) {
        EXPECT_EQ(status.kind, GalleryStatusKind::install_offer);
        EXPECT_EQ(status.text, "Galleries use gallery-dl (about 23 MB, checked against its signature).");
    } else {
        EXPECT_EQ(status.kind, GalleryStatusKind::system_advice);
        EXPECT_EQ(status.text, "Galleries use gallery-dl: install it with your system's packages (apt install "
                               "gallery-dl), then choose it in Helpers.");
    }
}

TEST_F(GalleryDialog, FinishedInstallIsLookedUpAgainAndItsFailureShown) {
    GalleryState state = state_for(std::string(flickr_album));
    // Sets the outer value with an empty inner one: looked up, nothing found. Assigning
    // std::nullopt would clear the outer value and mean not looked up.
    state.program.emplace(std::nullopt);
    state.install_job = ResultSlot<ToolInstallAnswer>::make_empty();
    EXPECT_EQ(gallery_status(state).kind, GalleryStatusKind::installing);
    EXPECT_TRUE(gallery_status(state).spinner);
    // Filling the slot by hand plays the finished install without any network; a string in the
    // answer is a failure.
    state.install_job->fill(std::string("The download failed. Check the connection"));
    // Only the taking step runs, not a whole frame, so no new look-up starts before the program is
    // seen to be unset.
    take_gallery_jobs(state);
    EXPECT_FALSE(state.install_job);
    EXPECT_FALSE(state.program) << "looked up again";
    EXPECT_EQ(state.error.value_or(""), "gallery-dl could not be installed: The download failed. Check the connection");
}

TEST(GalleryTexts, LimitKeepsDigitsAndReadsAsANumber) {
    std::string pasted = "1,2a3";
    keep_digits(pasted);
    EXPECT_EQ(pasted, "123");
    // The last two values lie on either side of the 64-bit limit: 2^64 - 1 is still read, 2^64 is
    // refused. Zeros of any length count as no limit.
    const std::pair<std::string_view, std::optional<std::uint64_t>> limits[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"000", std::nullopt},
        {"12", 12},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
    };
    for (const auto& [text, value] : limits) EXPECT_EQ(gallery_limit(text), value) << text;
}

TEST(GalleryTexts, NewStateHasTheAddressAndFolderAndNothingElse) {
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the `a` would become part of `\xff`.
    const GalleryState state = GalleryState::create("/tmp/g\xff" "a", "https://x.example/a", wake_calling({}));
    EXPECT_EQ(state.address, "https://x.example/a");
    EXPECT_EQ(state.folder, "/tmp/g\xEF\xBF\xBD" "a") << "a name that is not UTF-8 shows with U+FFFD";
    EXPECT_TRUE(state.limit.empty());
    EXPECT_FALSE(state.verdict || state.error || state.program || state.helpers || state.check_job ||
                 state.install_job);
    EXPECT_EQ(state.folder_check.pending, 2);
}

TEST_F(GalleryDialog, DownloadIsNamedAfterTheHostAndTheFirstSegment) {
    GalleryState state = state_for(" https://www.example.org/some_user/likes ");
    state.folder = (folder.path() / "saved").string();
    state.limit = "25";
    const auto download = gallery_download(state);
    ASSERT_TRUE(download);
    EXPECT_EQ(download->name, "example.org - some user");
    EXPECT_EQ(download->folder, folder.path() / "saved" / "example.org - some user");
    EXPECT_EQ(download->address.text(), "https://www.example.org/some_user/likes");
    EXPECT_EQ(download->limit, 25U);
    state.address = "two words";
    EXPECT_FALSE(gallery_download(state));
    EXPECT_FALSE(begin_gallery_outcome(state)) << "the dialog closes without a download";
}

// The accepted download once its folder was looked at.
GalleryDownload accepted(GalleryState& state) {
    EXPECT_TRUE(begin_gallery_outcome(state));
    EXPECT_FALSE(gallery_downloads_enabled(state)) << "nothing is accepted twice";
    std::optional<GalleryDownload> download;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    // The outcome is handed out once and its slot then released, so it has to be caught in the
    // same expression that tests it.
    while (!(download = take_gallery_outcome(state)) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(download);
    // After a time-out an empty download is returned, so the test fails on the expectation above
    // instead of reading a value that is not there.
    return download.value_or(GalleryDownload{});
}

// What counts is whether the folder holds entries, not whether it exists: an empty folder is
// treated like a new one.
TEST_F(GalleryDialog, FolderHoldingFilesIsMarkedPreexisting) {
    auto app = make_app();
    const fs::path saved = folder.path() / "saved";
    struct Case {
        std::string_view what;
        std::function<void(const fs::path&)> make;
        bool preexisting;
    };
    const Case cases[] = {
        {"new", [](const fs::path&) {}, false},
        {"empty", [](const fs::path& at) { fs::create_directories(at); }, false},
        {"holding a file",
         [](const fs::path& at) {
             fs::create_directories(at);
             testing::write_file(at / "old.jpg", "x");
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a segment and so a folder of its own, `example.org - album1` and so on,
        // and can't see another's files.
        const std::string segment = "album" + std::to_string(++n);
        GalleryState state = state_for("https://www.example.org/" + segment + "/likes");
        state.folder = saved.string();
        // The folder must be ready before accepted() runs, since its entries are looked at there
        // and not when the row is added.
        c.make(saved / ("example.org - " + segment));
        // This dialog's address plays no part; it is opened only to see that adding the download
        // closes it.
        open_gallery_dialog(*app, "x");
        const std::uint64_t id = add_gallery_download(*app, accepted(state));
        EXPECT_FALSE(app->gallery_dialog) << "the dialog closes";
        const model::Item& row = *app->find_item(id);
        EXPECT_EQ(row.preexisting_folder, c.preexisting);
        EXPECT_EQ(row.file_name, "example.org - " + segment);
        EXPECT_EQ(row.dest, saved / row.file_name);
        EXPECT_TRUE(test::log_has(row, "Added from a gallery (gallery-dl)"));
        EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{id});
    }
}

TEST_F(GalleryDialog, DownloadNowRunsTheRowToCompleteThroughGalleryDl) {
    if (!debian_gallery_dl()) GTEST_SKIP() << "Debian's gallery-dl is not installed";
    auto app = make_app();
    GalleryState state = state_for(nginx_->http_url("/pics/a.jpg"));
    state.limit = "5";
    ASSERT_TRUE(frames_until(state, [&] { return checked(state); }));
    ASSERT_TRUE(gallery_downloads_enabled(state));
    state.start_now = true;
    const std::uint64_t id = add_gallery_download(*app, accepted(state));
    EXPECT_EQ(app->find_item(id)->gallery, (model::GallerySpec{5, false}));
    // No tick has run yet, so the start must have happened within add_gallery_download itself.
    EXPECT_TRUE(app->is_running(id));
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    // Exactly the size of the a.jpg written for the suite, so the row counted the whole file.
    EXPECT_EQ(row.downloaded, 4000U);
    EXPECT_TRUE(fs::exists(folder.path() / "saved" / "127.0.0.1 - pics"));
}

// With the setting on, the row waits in the queue pick and is not yet in the first queue; with it
// off, it goes straight into that queue. It doesn't run in either case.
TEST_F(GalleryDialog, LaterFilesTheRowByTheQueueSetting) {
    for (const bool ask : {true, false}) {
        SCOPED_TRACE(ask);
        auto app = make_app();
        app->settings.queue_panel_later = ask;
        GalleryState state = state_for(std::string(flickr_album));
        state.start_now = false;
        // No frame and no check are needed before this: an outcome depends on the address parsing
        // and the look at its folder, not on a verdict.
        const std::uint64_t id = add_gallery_download(*app, accepted(state));
        EXPECT_FALSE(app->is_running(id));
        ASSERT_FALSE(app->queues.empty());
        const auto& first = app->queues.front().items;
        const bool in_first = std::find(first.begin(), first.end(), id) != first.end();
        if (ask) {
            ASSERT_TRUE(app->queue_pick);
            EXPECT_EQ(app->queue_pick->ids, std::vector<std::uint64_t>{id});
            EXPECT_FALSE(in_first);
        } else {
            EXPECT_FALSE(app->queue_pick);
            EXPECT_TRUE(in_first);
        }
    }
}

TEST_F(GalleryDialog, AddUrlOpensTheDialogForAGalleryPageOnly) {
    auto app = make_app();
    // A folder set only here, so the dialog's text shows that it came from the App's downloads
    // folder.
    app->downloads_folder = folder.path() / "Downloads";
    auto gallery = engine::Url::parse(flickr_album);
    ASSERT_TRUE(gallery);
    accept_address(*app, {std::string(flickr_album), *gallery, std::nullopt});
    ASSERT_TRUE(app->gallery_dialog);
    EXPECT_EQ(app->gallery_dialog->address, flickr_album);
    EXPECT_EQ(app->gallery_dialog->folder, (folder.path() / "Downloads").string()) << "General's folder";
    EXPECT_FALSE(app->file_info_dialog);
    close_gallery_dialog(*app);

    // gallery-dl can read this very address, as the first test shows, yet Add URL treats it as a
    // file: being readable is not what opens the dialog.
    const std::string file = nginx_->http_url("/pics/a.jpg");
    accept_address(*app, {file, *engine::Url::parse(file), std::nullopt});
    EXPECT_FALSE(app->gallery_dialog) << "a plain file takes the file road";
    EXPECT_TRUE(app->file_info || app->file_info_dialog);
}

}  // namespace
}  // namespace harvel::app::media
