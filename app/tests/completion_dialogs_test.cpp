// The finished downloads' announcements with real finishes from the
// loopback server: the "Download complete" records, their box and snooze
// however they close, "Open" through a recording xdg-open, a drag out's
// result, the group window's rows and "Show in list", the turn-off count,
// and the speed limiter settings with the input age.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <tuple>
#include <utility>

#include "app/dialogs/completion_outcomes.h"
#include "app/dialogs/speed_settings.h"
#include "app/queues/completion_records.h"
#include "app/tests/app_rig.h"
#include "model/notices/notice_list.h"
#include "testing/child_process.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;
using test::LogLines;
using test::ManualClock;

constexpr std::uint64_t small_size = 100'000;
// Each path adds its number to this, so the bodies differ: /c3.bin is generated from 73.
constexpr std::uint64_t seed = 70;

// Serves ten small files and gives the tests helpers that download them for real, one by one or as
// a group. Transfers run in real time, while snoozes follow the manual clock, so the two do not
// disturb each other.
class CompletionTest : public test::AppRig {
protected:
    CompletionTest() {
        // Ten files are served, so path numbers run from 0 to 9 and a group can have at most ten
        // files that finish.
        for (std::size_t at = 0; at < 10; ++at) server->put(path_of(at), harvel::testing::Body::generated(seed + at, small_size));
    }
    static std::string path_of(std::size_t at) { return "/c" + std::to_string(at) + ".bin"; }
    std::unique_ptr<App> window_app() { return make_app({}, clock, true); }
    // Ticks while some row runs.
    void tick_while_running(App& app) {
        // Bounds the wait, so a download that hangs leads to a failed check later and not to an
        // endless test.
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        auto running = [&] { return std::any_of(app.items.begin(), app.items.end(), [](auto& row) { return row.job; }); };
        // Ticks once before the first look, so rows that get their job during that tick are not
        // taken for finished.
        do {
            app.run_command();
            std::this_thread::sleep_for(10ms);
        } while (running() && std::chrono::steady_clock::now() < give_up);
        // One more tick after the last job is gone lets the app act on that finish before the test
        // looks at its windows.
        app.run_command();
    }
    // Starts the row directly and not through a queue, which is why its finish may open a window
    // of its own.
    std::uint64_t finish_one(App& app, std::size_t at = 0) {
        const std::uint64_t id = add_row(app, path_of(at), "c" + std::to_string(at) + ".bin").id;
        app.start_download(id, false);
        tick_while_running(app);
        return id;
    }
    // A group in the first queue: `finished` files, then `missing` 404 paths.
    std::vector<std::uint64_t> run_group(App& app, std::size_t finished, std::size_t missing) {
        std::vector<std::uint64_t> ids;
        for (std::size_t at = 0; at < finished; ++at) {
            ids.push_back(add_row(app, path_of(at), "g" + std::to_string(at) + ".bin").id);
        }
        for (std::size_t at = 0; at < missing; ++at) {
            ids.push_back(add_row(app, "/gone" + std::to_string(at) + ".bin", "gone" + std::to_string(at) + ".bin").id);
        }
        model::Queue& queue = app.queues.front();
        // Five at a time means that ten files take turns, and the low retry number lets the
        // missing ones fail soon.
        queue.files_at_once = 5;
        queue.schedule.retries = 1;
        // The queue is filled and the rows are grouped before the start, so no file can finish
        // while it is still outside its group.
        queue.items = ids;
        app.group_items(ids);
        app.start_queue(0);
        tick_while_running(app);
        return ids;
    }

    // Moves when a test advances it, so a snooze cannot run out during a slow transfer.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'000'000);
};

// The choices made in a window take effect when it closes, whichever way that happens. The return
// value of a step says whether the window closes.
TEST_F(CompletionTest, AFinishedDownloadOpensItsOwnRecordAndItsBoxAndSnoozeApplyHoweverItCloses) {
    auto app = window_app();
    const std::uint64_t first = finish_one(*app, 0);
    const std::uint64_t second = finish_one(*app, 1);
    ASSERT_EQ(test::complete_dialog_ids(*app), (std::vector<std::uint64_t>{first, second}));
    const CompleteDialog& shown = app->complete_dialogs.front();
    EXPECT_EQ(shown.size, small_size);
    EXPECT_EQ(shown.dest, app->find_item(first)->dest);
    EXPECT_EQ(shown.url, app->find_item(first)->url.text());

    // Each window apart: the second keeps its choices while the first closes.
    app->complete_dialogs[1].choices.snooze = SnoozeChoice::Hour;
    // Works on a copy, because a step takes the choices from the dialog it is handed.
    CompleteDialog closing = app->complete_dialogs[0];
    closing.choices.dont_show = true;
    // The box is ticked but the window stays open, so the setting must not change yet.
    EXPECT_FALSE(step_complete_dialog(*app, closing, CompleteAction::none));
    EXPECT_TRUE(app->settings.show_complete);
    // The last argument stands for the window's own close button: it closes without an action and
    // still applies the box.
    EXPECT_TRUE(step_complete_dialog(*app, closing, CompleteAction::none, true)) << "its own close button";
    EXPECT_FALSE(app->settings.show_complete);
    // The second window has chosen an hour by now, but that choice must not leak into the closing
    // of the first.
    EXPECT_FALSE(app->settings.complete_snoozed_until);
    // An hour is stored as the local time it ends, the clock's present seconds plus 3600.
    EXPECT_TRUE(step_complete_dialog(*app, app->complete_dialogs[1], CompleteAction::snoozed));
    EXPECT_EQ(app->settings.complete_snoozed_until, clock->local_now_secs() + 3600);
}

TEST_F(CompletionTest, NoWindowWhileDownloadFileInfoIsOpenForTheSameDownload) {
    auto app = window_app();
    const std::uint64_t id = add_row(*app, path_of(0), "c0.bin").id;
    // The started id ties this open dialog to the row; that match is what keeps the finish quiet.
    app->file_info = FileInfoWait{.address = app->find_item(id)->url, .login = std::nullopt, .request = {},
                                  .added = true, .started_id = id};
    app->start_download(id, false);
    tick_while_running(*app);
    EXPECT_TRUE(app->complete_dialogs.empty());
    app->file_info.reset();
    finish_one(*app, 1);
    // A count of one also shows that the first download's window does not turn up late once the
    // dialog has closed.
    EXPECT_EQ(app->complete_dialogs.size(), 1U) << "another download still shows its window";
}

// The queue's end is told by the queue; each of its files opens no window.
TEST_F(CompletionTest, AQueuesDownloadsOpenNoWindowAndOneStartedByHandDoes) {
    // These rows are queued but not grouped, so it is the queue alone that keeps their windows
    // away.
    auto app = window_app();
    std::vector<std::uint64_t> ids;
    for (std::size_t at = 0; at < 5; ++at) ids.push_back(add_row(*app, path_of(at), "q" + std::to_string(at) + ".bin").id);
    model::Queue& queue = app->queues.front();
    queue.files_at_once = 5;
    queue.items = ids;
    app->start_queue(0);
    tick_while_running(*app);
    for (std::uint64_t id : ids) ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << id;
    EXPECT_TRUE(app->complete_dialogs.empty());
    // Path 6 was not among the five queued files, and the same app is used, so the queue's silence
    // must not last beyond its own downloads.
    const std::uint64_t by_hand = finish_one(*app, 6);
    EXPECT_EQ(test::complete_dialog_ids(*app), (std::vector<std::uint64_t>{by_hand}));
}

TEST_F(CompletionTest, RemovingADownloadClosesItsWindows) {
    auto app = window_app();
    const std::uint64_t removed = finish_one(*app, 0);
    const std::uint64_t kept = finish_one(*app, 1);
    app->add_progress_window(removed);
    // A second record for the same download, so the list holds removed, kept, removed. Deleting
    // just the first match would leave one behind.
    app->complete_dialogs.push_back(app->complete_dialogs.front());
    app->remove_download(removed, false);
    EXPECT_EQ(test::complete_dialog_ids(*app), std::vector<std::uint64_t>{kept});
    EXPECT_FALSE(app->find_progress_window(removed));
}

// Finishes during a snooze are counted and not kept for later: after the end the count is back at
// zero and a single window shows, for the fourth download.
TEST_F(CompletionTest, ASnoozeOfThirtyMinutesCountsThreeFinishesThenTheNextOneShows) {
    auto app = window_app();
    app->snooze_complete(SnoozeChoice::HalfHour);
    for (std::size_t at = 0; at < 3; ++at) finish_one(*app, at);
    EXPECT_TRUE(app->complete_dialogs.empty());
    EXPECT_EQ(app->finished_while_snoozed, 3U);
    // Set up after the three finishes, just before the tick that should write the line.
    const LogLines lines;
    // Exactly the half hour: the snooze is already over at its last second. Advancing the clock
    // alone does nothing; the next tick notices it.
    clock->advance(1800s);
    app->run_command();
    EXPECT_TRUE(lines.has("download complete: the snooze is over"));
    EXPECT_EQ(app->finished_while_snoozed, 0U);
    finish_one(*app, 3);
    EXPECT_EQ(app->complete_dialogs.size(), 1U);
}

TEST_F(CompletionTest, UntilRestartIsNotStoredAndTheNextStartShowsWindows) {
    auto app = window_app();
    // A stored end is planted so that its removal can be seen. The clock stands still in this
    // test, so if it were kept it would still silence the restarted app.
    app->settings.complete_snoozed_until = clock->local_now_secs() + 100;
    app->snooze_complete(SnoozeChoice::UntilRestart);
    EXPECT_FALSE(app->settings.complete_snoozed_until);
    finish_one(*app, 0);
    EXPECT_TRUE(app->complete_dialogs.empty());
    // The restart carries over the settings and nothing else, so a snooze held in the old app's
    // memory is gone.
    model::store::LoadedList list;
    list.settings = app->settings;
    auto restarted = make_app(std::move(list), clock, true);
    finish_one(*restarted, 1);
    EXPECT_EQ(restarted->complete_dialogs.size(), 1U);
}

// The third case draws the line: one finished file with no failure opens neither a group window
// nor a window of its own, because it came from a queue.
TEST_F(CompletionTest, AGroupOpensOneWindowWithItsCountsTotalAndFailedRows) {
    struct Case {
        std::string name;
        std::size_t finished;
        std::size_t missing;
        bool group_window;
    };
    const Case cases[] = {
        {"ten finished", 10, 0, true},
        {"five finished and five failed", 5, 5, true},
        {"one finished, none failed", 1, 0, false},
    };
    for (const Case& c : cases) {
        // A new app for each case keeps the windows of one group out of the next one's counts.
        auto app = window_app();
        const auto ids = run_group(*app, c.finished, c.missing);
        EXPECT_EQ(app->group_complete_dialogs.size(), c.group_window ? 1U : 0U) << c.name;
        EXPECT_TRUE(app->complete_dialogs.empty()) << c.name << ": a queue's downloads open none";
        // Without a group window there is no first element to look at.
        if (!c.group_window) continue;
        const GroupCompleteDialog& group = app->group_complete_dialogs.front();
        EXPECT_EQ(group.finished.size(), c.finished) << c.name;
        // The total covers finished files alone: five finished and five failed give 500000 bytes.
        EXPECT_EQ(group.total, c.finished * small_size) << c.name;
        EXPECT_EQ(group.folder, folder.path()) << c.name;
        EXPECT_EQ(group.failed_rows.size(), c.missing) << c.name;
        for (const FailedRow& row : group.failed_rows) {
            EXPECT_TRUE(row.name.starts_with("gone")) << row.name;
            EXPECT_FALSE(row.error.empty()) << row.name;
        }
    }
}

// The view shows unfinished downloads, so it hides the three that finished. The step has to switch
// to all downloads before the selection can be seen whole.
TEST_F(CompletionTest, ShowInListSelectsTheGroupAndShowsAllDownloadsWhenTheViewHidesOne) {
    auto app = window_app();
    const auto ids = run_group(*app, 3, 1);
    ASSERT_EQ(app->group_complete_dialogs.size(), 1U);
    app->view = model::View{.kind = model::ViewKind::Unfinished, .category = std::nullopt, .queue = 0};
    GroupCompleteDialog group = app->group_complete_dialogs.front();
    group.choices.dont_show = true;
    EXPECT_TRUE(step_group_dialog(*app, group, GroupAction::show_in_list));
    EXPECT_EQ(app->view, model::View{});
    // The failed row is selected with the finished ones, in the order they were added.
    EXPECT_EQ(app->selection.selected, ids);
    // Showing the list also closes the window, so the ticked box is applied as with any other
    // close.
    EXPECT_FALSE(app->settings.show_complete);
    EXPECT_FALSE(step_group_dialog(*app, group, GroupAction::none));
}

// A recording xdg-open first on PATH stands in for the desktop's opener.
class RecordingOpener {
public:
    // Writes a script named xdg-open that appends its first argument as a line to a record, then
    // puts its folder at the front of PATH. The folder must exist before this runs.
    explicit RecordingOpener(const std::filesystem::path& folder) : record_(folder / "opened") {
        const auto script = folder / "xdg-open";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete before anything can run it.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // Copied into a string before setenv runs, because the pointer from getenv need not stay
        // valid after the variable changes.
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (folder.string() + ":" + old_path_).c_str(), 1);
    }
    // PATH belongs to the whole process, so it is put back for the tests that follow.
    ~RecordingOpener() { setenv("PATH", old_path_.c_str(), 1); }
    std::string opened() const {
        // If nothing was opened the file does not exist, the stream yields no characters and the
        // result is an empty string.
        std::ifstream in(record_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path record_;
    std::string old_path_;
};

// Opening runs as a job, so the first step may return before the answer is known. Later steps
// without an action pick the answer up: success closes the window, failure leaves it open and
// posts a notice.
TEST_F(CompletionTest, OpenClosesTheWindowOnceTheFileOpenedAndAMissingFileKeepsItWithTheNotice) {
    auto app = window_app();
    const std::uint64_t id = finish_one(*app, 0);
    ASSERT_EQ(app->complete_dialogs.size(), 1U);
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directory(bin);
    const RecordingOpener opener(bin);
    // Drops notices left from before, so that the single one counted at the end belongs to the
    // missing file.
    model::take_notices();
    const auto open_until_answered = [&](CompleteDialog& dialog) {
        bool closed = step_complete_dialog(*app, dialog, CompleteAction::open);
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        // Ends when the window closes, when the job is gone without closing it, or after 30
        // seconds.
        while (!closed && dialog.open_job && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(10ms);
            closed = step_complete_dialog(*app, dialog, CompleteAction::none);
        }
        return closed;
    };
    CompleteDialog dialog = app->complete_dialogs.front();
    EXPECT_TRUE(open_until_answered(dialog));
    // One line in the record shows that the opener was called once, with the full path.
    EXPECT_EQ(opener.opened(), app->find_item(id)->dest.string() + "\n");

    // Differs from the dialog that just succeeded in nothing but its path, so the missing file is
    // what keeps it open.
    CompleteDialog gone = dialog;
    gone.dest = folder.path() / "gone.bin";
    EXPECT_FALSE(open_until_answered(gone));
    const auto notices = model::take_notices();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_NE(notices[0].message.find("gone.bin"), std::string::npos) << notices[0].message;
}

// A path as the result gives the row and its windows a new place; no path marks them as moved
// away. No file is moved here, since just the records are under test.
TEST_F(CompletionTest, ADragOutResultMovesTheRowAndItsWindowsOrMarksItMovedAway) {
    auto app = window_app();
    const std::uint64_t id = finish_one(*app, 0);
    // A second window for the same download, so the loops below show that all of them are updated
    // and not just the first.
    app->complete_dialogs.push_back(app->complete_dialogs.front());
    const std::filesystem::path there = folder.path() / "elsewhere" / "c0.bin";
    apply_drag_out(*app, id, there);
    EXPECT_EQ(app->find_item(id)->dest, there);
    for (const CompleteDialog& dialog : app->complete_dialogs) EXPECT_EQ(dialog.dest, there);
    apply_drag_out(*app, id, std::nullopt);
    EXPECT_TRUE(app->find_item(id)->moved_away);
    for (const CompleteDialog& dialog : app->complete_dialogs) EXPECT_TRUE(dialog.moved_away);

    // The drag's thread hands its answer over the results map; the frame
    // takes it once.
    app->drag_out_results->put(id, there);
    take_drag_out_results(*app);
    // The row was marked as moved away a moment ago; a result with a known place takes that mark
    // back.
    EXPECT_FALSE(app->find_item(id)->moved_away);
    EXPECT_EQ(app->complete_dialogs.front().dest, there);
    // Taking the results empties the map, so the next frame does not apply them again.
    EXPECT_TRUE(app->drag_out_results->take_all().empty());

    CompleteDialog dragged = app->complete_dialogs.front();
    // The present time is passed in, so the half second can be tested at made-up moments without
    // waiting.
    const auto ended = std::chrono::steady_clock::time_point{} + 1h;
    EXPECT_FALSE(drag_out_busy(dragged, ended));
    dragged.drag_ended = ended;
    // A dialog stays busy for 500 ms after its drag ended, with the end left out: busy at 499 ms,
    // free at 500 ms.
    EXPECT_TRUE(drag_out_busy(dragged, ended + 499ms));
    EXPECT_FALSE(drag_out_busy(dragged, ended + 500ms));
}

// The count rounds up, but a remainder below one millisecond is ignored: 29.0004 s shows 29,
// 29.002 s shows 30, and 999 µs shows 0. A time already past shows 0 as well.
TEST(TurnOffCount, WholeSecondsPlusOneFromAMillisecondLeftOver) {
    struct Case {
        std::chrono::nanoseconds remaining;
        std::uint64_t shown;
    };
    const Case cases[] = {
        {30s, 30}, {29'000'400us, 29}, {29'002ms, 30}, {29'500ms, 30}, {999us, 0}, {1ms, 1}, {0s, 0}, {-2s, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(turn_off_seconds(c.remaining), c.shown) << c.remaining.count();
}

// The whole text has to be a number, with a plus sign allowed, and the result stays between 1 and
// 9999999. Text that cannot be read gives 1, and so does a number too long for 64 bits, while
// 10000000 can be read and is cut to the upper end.
TEST(SpeedBoxes, TheBoxValueRule) {
    struct Case {
        std::string text;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"", 1}, {"0", 1}, {"12abc", 1}, {"+250", 250}, {"+", 1}, {"-", 1}, {"-5", 1}, {"10000000", 9'999'999},
        {"99999999999999999999999", 1}, {"9999999", 9'999'999}, {"100", 100},
    };
    for (const Case& c : cases) EXPECT_EQ(speed_box_value(c.text), c.value) << c.text;
}

TEST_F(CompletionTest, OkStoresTheFiveSettingsAndLimitsTheRunningDownloadAtOnce) {
    server->put("/big.bin", harvel::testing::Body::generated(seed, 20'000'000));
    auto app = make_app();
    // 2 MB a second until the new limit: the 20 MB cannot all have arrived
    // by then, so what is measured after is the new limit, not a finished
    // download's last step on a busy disk.
    app->settings.speed_limit_on = true;
    app->settings.speed_limit_kb = 2'000;
    app->settings.global_limit_on = true;
    const std::uint64_t id = add_row(*app, "/big.bin", "big.bin").id;
    app->start_download(id, false);
    // Waits for some data first, so the new limit meets a transfer that is already moving; it also
    // ends if the download does.
    while (app->find_item(id)->downloaded < 200'000 && app->is_running(id)) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    open_speed_settings(*app);
    ASSERT_TRUE(app->speed_settings);
    // The box opens with the limit in force, written as text.
    EXPECT_EQ(app->speed_settings->per_file_text, "2000");
    // Edits stay in the dialog's own fields until they are applied, so the settings are still the
    // old ones here.
    app->speed_settings->per_file_text = "100";
    app->speed_settings->global_text = "";
    app->speed_settings->global_limit_on = false;
    app->speed_settings->global_only_active = true;
    app->speed_settings->limiter_on_startup = true;
    app->list_changed = false;
    // The settings are worked out from the boxes before the call, which then closes the dialog
    // they came from.
    apply_speed_settings(*app, speed_settings_of(*app->speed_settings));
    EXPECT_FALSE(app->speed_settings);
    EXPECT_TRUE(app->list_changed);
    EXPECT_EQ(app->settings.speed_limit_kb, 100U);
    EXPECT_EQ(app->settings.global_limit_kb, 1U) << "an empty box saves 1";
    EXPECT_FALSE(app->settings.global_limit_on);
    EXPECT_TRUE(app->settings.global_only_active);
    EXPECT_TRUE(app->settings.limiter_on_startup);

    // Also ends when the download does, so a lost transfer does not use up the whole span.
    const auto tick_for = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until && app->is_running(id)) {
            app->run_command();
            std::this_thread::sleep_for(10ms);
        }
    };
    // The bytes last taken at the old rate are paid for at the new one: a
    // block filled at 2 MB a second (up to 256 KiB where the transfer
    // thread hands it over late, as under a sanitizer) keeps the download
    // still for up to 2.5 s. Measured once the download has moved again,
    // after a moment to settle.
    const std::uint64_t at_change = app->find_item(id)->downloaded;
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    // Waits for the first bytes counted after the change; a download that stays still is caught by
    // the assertion below.
    while (app->find_item(id)->downloaded == at_change && app->is_running(id) &&
           std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(app->find_item(id)->downloaded, at_change) << "the download moves again under the new limit";
    tick_for(500ms);
    // The count moves a block at a time, each paid for at the new rate
    // before it counts (up to 256 KiB: two and a half seconds): a fixed
    // window sees one block or none. Measured from one move to the last
    // move six seconds or more later, over whole blocks.
    const auto next_move = [&](std::chrono::steady_clock::time_point until) {
        // Waits until the count differs from its value on entry and returns it with the time of
        // that move. If the download ends or the time is up, the count comes back unchanged.
        const std::uint64_t from = app->find_item(id)->downloaded;
        while (app->find_item(id)->downloaded == from && app->is_running(id) &&
               std::chrono::steady_clock::now() < until) {
            app->run_command();
            std::this_thread::sleep_for(10ms);
        }
        return std::pair{app->find_item(id)->downloaded, std::chrono::steady_clock::now()};
    };
    const auto measure_until = std::chrono::steady_clock::now() + 40s;
    // The measurement starts at a move, so the wait for that block is not counted.
    const auto [before, start] = next_move(measure_until);
    // Start and end are equal at first, which makes the loop below run at least once.
    auto [after, end] = std::pair{before, start};
    // With blocks of 256 KiB at 102400 bytes a second a move comes every 2.56 s. The loop then
    // ends at the third, after 7.68 s and 786432 bytes, which gives the limit exactly.
    while (end - start < 6s && app->is_running(id) && std::chrono::steady_clock::now() < measure_until)
        std::tie(after, end) = next_move(measure_until);
    const double seconds = std::chrono::duration<double>(end - start).count();
    // Fails when the 40 seconds ran out too early, so that no rate is judged from too short a
    // stretch.
    ASSERT_GE(seconds, 6.0) << "the download moved for six seconds";
    const double rate = static_cast<double>(after - before) / seconds;
    EXPECT_TRUE(app->is_running(id));
    // The bound is 143360 bytes a second against a limit of 102400, still far below the old 2000
    // KB.
    EXPECT_LT(rate, 140.0 * 1024) << "the new limit holds";
    EXPECT_GT(rate, 20.0 * 1024) << "and the download still moves";
    app->stop_download(id);
    tick_until_idle(*app, id);
}

// The age is the seconds since the last input. Below 60 the limit holds, from 60 on it is lifted,
// and an unknown age counts as in use.
TEST_F(CompletionTest, OnlyWhileInUseLiftsTheLimitOfAllDownloadsAfterAMinuteWithoutInput) {
    auto app = make_app();
    app->settings.global_limit_on = true;
    app->settings.global_limit_kb = 100;
    app->settings.global_only_active = true;
    struct Case {
        std::optional<std::uint64_t> age;
        std::optional<std::uint64_t> rate;
    };
    // The cases alternate between lifted and held, so each tick has to change the limiter and a
    // stale rate would show.
    const Case cases[] = {{61, std::nullopt}, {59, 102'400}, {60, std::nullopt}, {std::nullopt, 102'400}};
    for (const Case& c : cases) {
        // The age is captured by value, because the app keeps the function after this pass of the
        // loop is over.
        app->input_age = [age = c.age] { return age; };
        app->run_command();
        // An empty rate means no limit; 100 in the settings becomes 102400 bytes a second.
        EXPECT_EQ(app->limiter->rate(), c.rate) << (c.age ? *c.age : 0);
    }
    app->settings.global_only_active = false;
    // Ten minutes without input would lift the limit if the condition were still on.
    app->input_age = [] { return std::optional<std::uint64_t>(600); };
    app->run_command();
    EXPECT_EQ(app->limiter->rate(), 102'400U) << "without the condition the limit holds";
}

}  // namespace
}  // namespace harvel::app
