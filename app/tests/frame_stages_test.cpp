// The frame tick's smaller stages through the App: an answer the add
// window already got is read by the first start, downloads stopped for a
// speed-limit change come back, the premium-link clients are rebuilt only
// when what they are made of changes, background jobs' messages reach the
// message shown, and the stages that run every 2 s.

#include <gtest/gtest.h>

#include "app/tests/app_rig.h"
#include "crash/frame_watch.h"
#include "engine/tasks/link_probe.h"
#include "model/notices/notice_list.h"

namespace harvel::app {
namespace {

using FrameStages = test::AppRig;

// Counts the scale questions, which the crash record's stage asks, and
// every repaint asked at once (an idle window is asked none).
class CountingContext final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds delay) override {
        // A delay of zero asks for a repaint at once and is counted apart from the timed ones.
        if (delay == std::chrono::milliseconds(0)) ++repaints_now;
        // Keeps the smallest delay asked so far, which bounds how long an idle window would sleep:
        // 5 s followed by 2 s leaves 2 s.
        if (!longest_wait || delay < *longest_wait) longest_wait = delay;
    }
    // Plays a window in use, which the check for needless repaints at the end of its test relies
    // on.
    bool window_has_focus() const override { return true; }
    double pixels_per_point() const override {
        ++scale_asked;
        return 1.0;
    }
    // Mutable because the question that counts it is a const method.
    mutable int scale_asked = 0;
    int repaints_now = 0;
    std::optional<std::chrono::milliseconds> longest_wait;
};

TEST_F(FrameStages, TheAnswerTheAddWindowGotIsReadByTheFirstStartWithoutAskingAgain) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    // Plays the add window's part: it asks the server before the row is started and gets the
    // answer to be handed on.
    auto probed = runtime->block_on(engine::probe_link(app->find_item(id)->url, {}, options(), {}));
    ASSERT_TRUE(probed && probed->continuation);
    // Filed under the row's id, which is how the start finds it. The answer is moved, so it can be
    // used once.
    app->prefetched_answers.emplace(id, std::move(*probed->continuation));

    app->start_download(id, false);
    // Checked before the first tick: the start itself takes the answer out.
    EXPECT_TRUE(app->prefetched_answers.empty());
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_EQ(test::file_sha256(row.dest), engine::test::source_sha256());
    const auto heads = heads_for("/file.bin");
    // Counts the requests sent without a Range header. The probe made one, so a second would mean
    // that the start had asked again; requests for ranges are not counted.
    EXPECT_EQ(std::count_if(heads.begin(), heads.end(),
                            [](const std::string& head) { return head.find("Range:") == std::string::npos; }),
              1);
}

TEST_F(FrameStages, DownloadsStoppedForALimitChangeStartAgainOnceStopped) {
    auto app = make_app();
    // The address carries a rate because this download must still be running when the first frame
    // looks at the list.
    const std::uint64_t running = add_row(*app, "/file.bin?rate=100000", "running.bin").id;
    const std::uint64_t stopped = add_row(*app, "/file.bin", "stopped.bin").id;
    app->start_download(running, false);
    // One row still running, one id that belongs to no row, and one row ready to start.
    app->restart_list = {running, 999, stopped};

    app->run_command();
    EXPECT_TRUE(app->is_running(stopped));
    // 999 is dropped without an error and the started row has left the list.
    EXPECT_EQ(app->restart_list, std::vector<std::uint64_t>{running});  // it still runs: a later frame
    app->stop_download(running);
    tick_until_idle(*app, running);
    EXPECT_TRUE(app->restart_list.empty());
    const auto& log = app->find_item(running)->log;
    // Two entries, one from the first start and one from the restart. Either word counts, as a
    // restart may continue what was already fetched.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const model::LogEntry& entry) { return entry.text == "Started" || entry.text == "Resumed"; }),
              2);
    // Both are brought to a stop before the app goes away at the end of the test.
    app->stop_download(running);
    app->stop_download(stopped);
    tick_until_idle(*app, running);
    tick_until_idle(*app, stopped);
}

// The freeze watchdog watches the stamp the tick leaves: without a window
// the tick's end clears it, with one the frame's drawing still follows.
TEST_F(FrameStages, TheFrameStampOutlivesTheTickOnlyWithAWindow) {
    for (const bool with_window : {false, true}) {
        auto app = make_app({}, system_clock(), with_window);
        app->run_command();
        // A stamp of 0 means that no frame is under way.
        EXPECT_EQ(crash::frame_stamp() != 0, with_window) << with_window;
        // No drawing follows here, so the end of the frame is called by hand and the window round
        // leaves no stamp behind.
        crash::check_frame_end();
    }
}

TEST_F(FrameStages, AWindowlessRunLogsEveryMessageOfBackgroundJobsAndKeepsTheNewest) {
    // Made before the app runs, so that it catches the lines logged during the frame.
    test::LogLines lines;
    // Notices are kept for the whole process; any left by earlier tests are thrown away first.
    model::take_notices();
    auto app = make_app();
    ASSERT_TRUE(app->windowless);
    model::push_notice("Open", "the first");
    model::push_notice("Move/Rename", "the second");
    app->run_command();
    ASSERT_TRUE(app->message.has_value());
    // The message holds one notice, so the second takes the place of the first, which can then be
    // found in the log alone.
    EXPECT_EQ(app->message->title, "Move/Rename");
    EXPECT_EQ(app->message->text, "the second");
    EXPECT_TRUE(app->later_notices.empty()) << "nothing waits where nothing is shown";
    EXPECT_TRUE(lines.has("warning Move/Rename: the second"));
    EXPECT_TRUE(lines.has("warning Open: the first"));
}

TEST_F(FrameStages, TheTwoSecondStagesRunAtMostEveryTwoSecondsAndNoWaitIsLonger) {
    // Time stands still until the test advances it, so the frames fall at exact moments: 0, 0, 2
    // and 3 s.
    auto clock = std::make_shared<test::ManualClock>();
    auto ctx = std::make_shared<CountingContext>();
    auto app = make_app({}, clock, true, ctx);
    app->run_command();
    app->run_command();
    clock->advance(std::chrono::seconds(2));
    app->run_command();
    // The first three frames ask once between them; the one at 3 s brings the second question.
    EXPECT_EQ(ctx->scale_asked, 1);
    clock->advance(std::chrono::seconds(1));
    app->run_command();
    EXPECT_EQ(ctx->scale_asked, 2);
    // Empty until some delay has been asked, so it is checked before it is read.
    ASSERT_TRUE(ctx->longest_wait.has_value());
    EXPECT_LE(*ctx->longest_wait, std::chrono::seconds(2));
    EXPECT_EQ(ctx->repaints_now, 0) << "nothing changed, so a focused window is not asked to draw again at once";
}

TEST_F(FrameStages, IntoWindowlessKeepsTheChosenFolderUnlessGivenOne) {
    // The app is handed over and comes back as the result; without a folder given, the one it had
    // stays.
    auto kept = App::into_windowless(make_app(), std::nullopt);
    EXPECT_TRUE(kept->windowless);
    EXPECT_EQ(kept->downloads_folder, folder.path() / "Downloads");
    auto given = App::into_windowless(make_app(), folder.path() / "elsewhere");
    EXPECT_EQ(given->downloads_folder, folder.path() / "elsewhere");
}

TEST_F(FrameStages, AnUnchangedListIsNotWrittenAgain) {
    auto clock = std::make_shared<test::ManualClock>();
    auto ctx = std::make_shared<HeadlessContext>();
    // Atomic because the saver calls back from its own thread.
    std::atomic<int> writes{0};
    // Stands in for the disk: it counts the call and reports success, so no list file is written.
    auto saver = model::store::Saver::spawn("test saver", [&](const std::filesystem::path&, const i18n::SaveContent&) {
        ++writes;
        return std::expected<void, i18n::IoError>{};
    });
    auto [sender, receiver] = ipc::make_request_channel();
    AppLinks links{runtime->executor(), ctx, std::move(receiver)};
    links.clock = clock;
    links.has_window = false;
    links.list_path = folder.path() / "downloads.json";
    links.list_saver = saver;
    auto app = App::create(std::move(links), {});
    // Moves past the two-second spacing of the timed stages, runs one frame, then waits for the
    // saver. Without that wait a write still under way would be missed by the count.
    auto settle = [&] {
        clock->advance(std::chrono::seconds(2));
        app->run_command();
        saver->wait_idle();
    };
    settle();
    // Whatever the first round wrote is the starting point, so the test doesn't depend on how
    // often a new app saves.
    const int before = writes;
    settle();
    EXPECT_EQ(writes, before);  // nothing changed: nothing written
}

}  // namespace
}  // namespace harvel::app
