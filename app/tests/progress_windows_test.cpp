// The App's progress windows against the loopback server: which starts and
// openings make a window, opening one again (shown again, or to the front),
// and a finished download dropping its window, the complete window opening
// only as the setting and the window's choice say, the window's actions
// ending the run or starting the turn-off countdown.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/queues/completion_records.h"
#include "app/answers/action_answer.h"
#include "app/progress/rename_field.h"
#include "app/core/row_run.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

// Fixture for the tests below. GoogleTest builds it anew for each test, so they share no App, rows
// or windows; inside one test the App is kept from case to case. The App runs on the system clock,
// with the last make_app argument on so that it keeps window state.
struct ProgressWindows : test::AppRig {
    std::unique_ptr<App> app = make_app({}, system_clock(), true);
    // Counts the entries instead of looking one up, so a second window for the same download shows
    // as 2; find_progress_window could not tell one from two.
    std::size_t windows_for(std::uint64_t id) {
        return static_cast<std::size_t>(std::count_if(app->progress_windows.begin(), app->progress_windows.end(),
                                                       [id](const auto& window) { return window.id == id; }));
    }
    // Looks only for this id, so complete windows left open by earlier cases in the same App do
    // not disturb the answer.
    bool complete_window_for(std::uint64_t id) const {
        const auto ids = test::complete_dialog_ids(*app);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(ProgressWindows, AStartMakesAWindowOnlyWhileTheSettingIsOnAndOpeningAlwaysDoes) {
    struct Case {
        const char* what;
        bool show_progress;
        bool opened;  // from the list, else started
        std::size_t windows;
    };
    const Case cases[] = {
        {"started, setting on", true, false, 1},
        {"started, setting off", false, false, 0},
        {"opened, setting off", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->settings.show_progress = c.show_progress;
        // A row of its own per case, since the count goes by id. The rate in the address slows the
        // server down, so the download is still running when its windows are counted; a finished
        // one would have dropped its window.
        const std::uint64_t id = add_row(*app, "/file.bin?rate=300000").id;
        if (c.opened) {
            app->open_download(id);
        } else {
            app->start_download(id, true);
        }
        EXPECT_EQ(windows_for(id), c.windows);
        app->stop_download(id);
        tick_until_idle(*app, id);
    }
}

TEST_F(ProgressWindows, OpeningARunningDownloadAgainShowsOrRaisesItsOneWindow) {
    const std::uint64_t id = add_row(*app, "/file.bin?rate=300000").id;
    app->open_download(id);
    ASSERT_EQ(windows_for(id), 1U);
    // Sets the flag directly in place of the Hide action. The next opening clears it and queues
    // nothing for the front; the one after finds the window shown already and puts the id in
    // progress_to_front.
    app->find_progress_window(id)->hidden = true;
    app->open_download(id);
    EXPECT_FALSE(app->find_progress_window(id)->hidden);
    EXPECT_TRUE(app->progress_to_front.empty());
    app->open_download(id);
    EXPECT_EQ(windows_for(id), 1U);
    // Compares the whole list: exactly one request, made by the third opening, because the second
    // only showed the window again.
    EXPECT_EQ(app->progress_to_front, std::vector<std::uint64_t>{id});
    app->stop_download(id);
    tick_until_idle(*app, id);
}

TEST_F(ProgressWindows, AFinishedDownloadDropsItsWindowAndTheCompleteWindowFollowsBothChoices) {
    struct Case {
        const char* what;
        bool show_complete;
        bool window;
        bool window_asks_dialog;
        bool dialog;
    };
    // The setting has the last word and the window can only narrow it: a dialog is expected when
    // show_complete is on and either there is no window or the window asks for one. So "window
    // chose its actions" (on, window, not asked) gives none, and "window asks, setting off" gives
    // none either.
    const Case cases[] = {
        {"no window, setting on", true, false, false, true},
        {"no window, setting off", false, false, false, false},
        {"window asks for it", true, true, true, true},
        {"window chose its actions", true, true, false, false},
        {"window asks, setting off", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->settings.show_complete = c.show_complete;
        app->settings.show_progress = c.window;
        const std::uint64_t id = add_row(*app, "/file.bin").id;
        app->start_download(id, true);
        if (c.window) {
            ASSERT_NE(app->find_progress_window(id), nullptr);
            // The choice has to be made before the ticks, because finishing removes the window
            // that holds it.
            app->find_progress_window(id)->show_complete_dialog = c.window_asks_dialog;
        }
        tick_until_idle(*app, id);
        ASSERT_EQ(app->find_item(id)->status, model::Status::Complete);
        EXPECT_EQ(windows_for(id), 0U);
        EXPECT_EQ(complete_window_for(id), c.dialog);
        EXPECT_FALSE(app->quitting);
    }
}

TEST_F(ProgressWindows, TheWindowsActionsEndTheRunOrStartTheCountdown) {
    app->settings.show_progress = true;
    const std::uint64_t power = add_row(*app, "/file.bin", "power.bin").id;
    app->start_download(power, true);
    // This reference is good only until the ticks below: the finished download drops its window,
    // so nothing may be read through it afterwards.
    progress::ProgressWindow& window = *app->find_progress_window(power);
    // With the dialog off, the window's own actions are what happens at the end.
    window.show_complete_dialog = false;
    window.turn_off = true;
    // The choice is an index here; 2 has to come out as Hibernate in the countdown checked below.
    window.power_action = 2;
    window.force_close = true;
    tick_until_idle(*app, power);
    ASSERT_TRUE(app->turn_off_countdown);
    EXPECT_EQ(app->turn_off_countdown->action, model::TurnOff::Hibernate);
    EXPECT_TRUE(app->turn_off_countdown->force_close);
    // The countdown alone must not quit. That also makes the second half meaningful: quitting is
    // still false here, so only the next download can set it.
    EXPECT_FALSE(app->quitting);

    const std::uint64_t exit = add_row(*app, "/file.bin", "exit.bin").id;
    app->start_download(exit, true);
    app->find_progress_window(exit)->show_complete_dialog = false;
    app->find_progress_window(exit)->exit_when_done = true;
    tick_until_idle(*app, exit);
    EXPECT_TRUE(app->quitting);
}

TEST_F(ProgressWindows, TheWindowsActionsActOnTheDownloadAndTheRow) {
    app->settings.show_progress = true;
    const std::uint64_t id = add_row(*app, "/file.bin?rate=100000").id;
    app->start_download(id, true);
    ASSERT_EQ(windows_for(id), 1U);

    // The pause ends the run over the following ticks, so the status is read only once the row is
    // idle.
    app->apply_progress_action(id, progress::Pause{});
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Stopped);
    EXPECT_TRUE(app->stopped_by_hand.contains(id)) << "a running queue must not start it again";

    // With remember on, the limit is stored in the row itself. The test after this one takes the
    // other branch.
    app->apply_progress_action(id, progress::SetLimit{.enabled = true, .bytes_per_sec = 4096, .remember = true});
    EXPECT_EQ(app->find_item(id)->own_limit, 4096U);
    app->apply_progress_action(id, progress::Rename{"clip.mkv"});
    EXPECT_EQ(app->find_item(id)->rename_on_complete, "clip.mkv");

    // A name typed and the window closed at once is still stored.
    progress::ProgressWindow& window = *app->find_progress_window(id);
    // The row still holds "clip.mkv" from the Rename above, so a different name is typed: the
    // later check can pass only if Hide stored the pending text.
    window.rename_text = "other.mkv";
    progress::rename_text_changed(window, 1);
    app->apply_progress_action(id, progress::Hide{});
    EXPECT_TRUE(app->find_progress_window(id)->hidden);
    EXPECT_EQ(app->find_item(id)->rename_on_complete, "other.mkv");
    // Close removes the window from the list, where Hide just above kept it and only set its flag.
    app->apply_progress_action(id, progress::Close{});
    EXPECT_EQ(windows_for(id), 0U);

    // The action goes by the download's id and works although the window is gone. It also takes
    // the id out of stopped_by_hand, undoing what Pause put there.
    app->apply_progress_action(id, progress::Start{});
    EXPECT_EQ(app->find_item(id)->status, model::Status::Downloading);
    EXPECT_FALSE(app->stopped_by_hand.contains(id));
    app->open_download(id);
    // Cancel both ends the run and drops the window; the row itself stays in the list as Stopped.
    app->apply_progress_action(id, progress::Cancel{});
    tick_until_idle(*app, id);
    EXPECT_EQ(windows_for(id), 0U);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Stopped);
}

// The limit in the box is the one the run gets, also when it was typed
// while the download was stopped and not remembered.
TEST_F(ProgressWindows, ALimitTypedWhilePausedHoldsAfterResume) {
    app->settings.show_progress = true;
    const std::uint64_t id = add_row(*app, "/file.bin?rate=100000").id;
    app->start_download(id, true);
    app->apply_progress_action(id, progress::Pause{});
    tick_until_idle(*app, id);

    progress::ProgressWindow& window = *app->find_progress_window(id);
    // Fills the window as the limiter's controls would leave it. The box counts in units of 1024
    // bytes: "500" stands beside 500 * 1024 = 512000 bytes per second in the action.
    window.limiter_loaded = true;
    window.use_limiter = true;
    window.limit_text = "500";
    app->apply_progress_action(id, progress::SetLimit{.enabled = true, .bytes_per_sec = 500 * 1024, .remember = false});
    // With no limit on the row, the 512000 found on the run below cannot have come from there.
    EXPECT_FALSE(app->find_item(id)->own_limit) << "not remembered: the row keeps none";
    app->apply_progress_action(id, progress::Start{});
    // The run exists only after Start, and the pointer is null without one, so it is checked
    // before it is read.
    const RowRun* run = row_run(*app->find_item(id));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->own_limit, 500U * 1024);
    app->stop_download(id);
    tick_until_idle(*app, id);
}

TEST_F(ProgressWindows, TheProgressRequestOpensAnUnfinishedDownloadsWindow) {
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    EXPECT_EQ(app->progress_fingerprint(), 0U) << "nothing hashed without a window";
    ipc::IpcRequest request;
    request.action = "progress";
    // No row has the second id. It must be left out of the answer's done list without spoiling the
    // request for the first.
    request.ids = {id, id + 100};
    const auto answer = action_answer(*app, request);
    ASSERT_TRUE(std::holds_alternative<ipc::ActAnswer>(answer));
    EXPECT_EQ(std::get<ipc::ActAnswer>(answer).done, std::vector<std::uint64_t>{id});
    EXPECT_EQ(windows_for(id), 1U);
    const std::uint64_t before = app->progress_fingerprint();
    EXPECT_NE(before, 0U);
    // Changes the row directly, with no action and no touch to the window, so the fingerprint has
    // to take in the row's own data to differ.
    app->find_item(id)->file_name = "renamed.bin";
    EXPECT_NE(app->progress_fingerprint(), before) << "a renamed row asks the windows to look again";
}

}  // namespace
}  // namespace harvel::app
