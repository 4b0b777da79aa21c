// Queues that run themselves, against the loopback server with a clock the
// test moves: how many run at once, retries after the pause, failures to
// the queue's end, finished rows out of normal queues, the queue's end
// with its completion actions, and a group's one report.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "app/answers/action_answer.h"
#include "app/core/app.h"
#include "app/queues/completion_records.h"
#include "app/tests/app_rig.h"
#include "testing/body.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;
using test::LogLines;
using test::ManualClock;

// Five files against limits of 1 to 3 at once, so there are members left waiting whenever a place
// becomes free.
constexpr std::size_t file_count = 5;
constexpr std::uint64_t small_size = 200'000;
// The file at index n is generated from seed 40 + n. The contents therefore differ, and a file
// saved under the wrong row fails its hash check.
constexpr std::uint64_t first_seed = 40;

// What the completion actions handed on, in order.
class RecordedWork final : public OffWindowWork {
public:
    // Only records; no program is started. Both lists grow together, so jobs[n] and arguments[n]
    // belong to the same call.
    void spawn_named(std::string name, std::vector<std::string> argv) override {
        jobs.push_back(name);
        arguments.push_back(std::move(argv));
    }
    void open_in_shell(std::string path) override { opened.push_back(std::move(path)); }
    // A wish equal to the last one is dropped, so the list holds changes, not calls: Downloading,
    // Downloading, None is kept as two entries. Tests can then compare it without knowing how many
    // frames ran.
    void keep_awake(const KeepAwake& wish) override {
        if (wishes.empty() || wishes.back() != wish) wishes.push_back(wish);
    }
    void release_hold() override { ++releases; }
    std::vector<std::string> jobs;
    std::vector<std::vector<std::string>> arguments;
    std::vector<std::string> opened;
    std::vector<KeepAwake> wishes;
    int releases = 0;
};

// Fixture for queues that run by themselves. The server holds the files before an App exists, the
// clock moves only when a test advances it, and the work outside the window goes to a recorder.
// Downloads still take real time, so the waiting loops go by the steady clock.
class QueuesTest : public test::AppRig {
protected:
    QueuesTest() {
        for (std::size_t at = 0; at < file_count; ++at) {
            server->put(path_of(at), harvel::testing::Body::generated(first_seed + at, small_size));
        }
    }
    static std::string path_of(std::size_t at) { return "/q" + std::to_string(at) + ".bin"; }
    // Works the hash out again from the seed and size, so a saved file is checked against the
    // source and not against what the server sent.
    static std::string source_of(std::size_t at) {
        return harvel::testing::to_hex(harvel::testing::generated_sha256(first_seed + at, small_size));
    }
    std::unique_ptr<App> queue_app(bool with_window = false) {
        auto app = make_app({}, clock, with_window);
        // Replaced before the App is handed out, so hanging up, opening a file or keeping the
        // computer awake is recorded and does not happen on the machine running the tests.
        app->off_window = work;
        return app;
    }
    // Rows in queue `queue`: the five files (throttled), then `missing`
    // paths that answer 404.
    std::vector<std::uint64_t> fill(App& app, std::size_t queue, std::size_t missing, std::uint64_t rate = 400'000) {
        // The order matters to callers: indexes 0 to 4 are the files, and the missing paths start
        // at file_count, so ids[5] is "/gone0.bin".
        std::vector<std::uint64_t> ids;
        for (std::size_t at = 0; at < file_count; ++at) {
            ids.push_back(add_row(app, path_of(at) + "?rate=" + std::to_string(rate), "q" + std::to_string(at)).id);
        }
        for (std::size_t at = 0; at < missing; ++at) {
            ids.push_back(add_row(app, "/gone" + std::to_string(at) + ".bin", "gone" + std::to_string(at)).id);
        }
        // Replaces whatever the queue held, with the members in the same order as the returned
        // ids.
        app.queues.at(queue).items = ids;
        return ids;
    }
    // Ticks while some row runs; `each` sees every frame.
    template <typename Each>
    void tick_while_running(App& app, Each each) {
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        // A row counts as running while it has a job, whatever its status says. The loop can
        // therefore end with a queue still running, when its remaining members only wait for a
        // retry.
        auto running = [&] { return std::any_of(app.items.begin(), app.items.end(), [](auto& row) { return row.job; }); };
        do {
            app.run_command();
            each();
            std::this_thread::sleep_for(10ms);
        } while (running() && std::chrono::steady_clock::now() < give_up);
        // One more frame once the last job has gone, so what follows from its end is done, and
        // seen by the callback, before the test looks.
        app.run_command();
        each();
    }
    std::size_t gets_of(std::string_view path) const {
        const auto records = server->requests();
        // Matches the start of the target, so a request with a query such as "?rate=" still
        // counts. The method is not looked at: the number is requests of any kind.
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const auto& record) {
            return record.head.target.starts_with(path);
        }));
    }
    std::size_t running_rows(const App& app) const {
        return static_cast<std::size_t>(
            std::count_if(app.items.begin(), app.items.end(), [](const model::Item& row) { return row.job; }));
    }

    // Both are shared with the App, so a test can move its clock and read what was recorded while
    // it runs.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordedWork> work = std::make_shared<RecordedWork>();
};

TEST_F(QueuesTest, ARunningQueueKeepsItsPlacesFullAndEndsOnce) {
    struct Case {
        std::uint32_t files_at_once;
        std::size_t at_once;  // 0 counts as 1
    };
    // A limit of 0 must not stall the queue: it runs one at a time. The second case checks a limit
    // above 1.
    for (const Case c : {Case{0, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.files_at_once);
        auto app = queue_app();
        model::Queue& queue = app->queues.front();
        queue.files_at_once = c.files_at_once;
        const auto ids = fill(*app, 0, 0);
        // Made after the setup and anew for each case, so the count of 1 at the end covers this
        // queue run alone.
        const LogLines lines;
        app->start_queue(0);
        // No frame has run yet: starting the queue fills its places at once.
        EXPECT_EQ(running_rows(*app), c.at_once);
        std::size_t peak = 0;
        // Looks after each frame, because a place filled twice would show only for a moment. The
        // equality below means the limit was reached and never passed.
        tick_while_running(*app, [&] { peak = std::max(peak, running_rows(*app)); });
        EXPECT_EQ(peak, c.at_once);
        for (std::size_t at = 0; at < ids.size(); ++at) {
            ASSERT_EQ(app->find_item(ids[at])->status, model::Status::Complete) << at;
            EXPECT_EQ(test::file_sha256(app->find_item(ids[at])->dest), source_of(at)) << at;
        }
        EXPECT_TRUE(app->queues.front().items.empty());  // finished rows leave a normal queue
        EXPECT_FALSE(app->queues.front().running);
        EXPECT_EQ(lines.count("queue \"Main download queue\": done"), 1U);
    }
}

// Rows started as one set (the grabber's Start, "Start the queue now")
// keep their queue's own limit, start as the running ones end, and leave
// the queue and its other rows as they were.
TEST_F(QueuesTest, RowsStartedInTurnKeepTheQueuesLimitWithoutStartingIt) {
    auto app = queue_app();
    app->queues.front().files_at_once = 2;
    const auto ids = fill(*app, 0, 0);
    // All but the first member, which stays behind to show that a row nobody asked for is not
    // started.
    const std::vector<std::uint64_t> asked(ids.begin() + 1, ids.end());
    app->start_in_turn(asked);
    // Four rows were asked for and the limit is 2, so two start now and the other two wait for a
    // place.
    EXPECT_EQ(running_rows(*app), 2U);
    EXPECT_FALSE(app->queues.front().running);
    std::size_t peak = 0;
    tick_while_running(*app, [&] { peak = std::max(peak, running_rows(*app)); });
    EXPECT_EQ(peak, 2U);
    for (const std::uint64_t id : asked) EXPECT_EQ(app->find_item(id)->status, model::Status::Complete) << id;
    EXPECT_EQ(app->find_item(ids.front())->status, model::Status::Queued) << "the queue's older row was not asked";
    EXPECT_FALSE(app->queues.front().running);
    // The waiting list has to be used up; an id left in it would still be waiting for a start.
    EXPECT_TRUE(app->starting_in_turn.empty());
}

TEST_F(QueuesTest, FailuresGoToTheEndAndAreRetriedAfterThePauseUpToTheRetries) {
    auto app = queue_app();
    model::Queue& queue = app->queues.front();
    queue.files_at_once = 3;
    // Two attempts in all: the first failure leads to one retry, and the second failure is final.
    queue.schedule.retries = 2;
    const auto ids = fill(*app, 0, 2);
    const std::uint64_t gone0 = ids[file_count];
    const std::uint64_t gone1 = ids[file_count + 1];
    // The missing ones first: they fail while the files still come.
    std::rotate(queue.items.begin(), queue.items.begin() + file_count, queue.items.end());
    const LogLines lines;
    app->start_queue(0);
    // Returns although the queue goes on: the five files are done and the two failed rows have no
    // job while they wait for the clock.
    tick_while_running(*app, [] {});
    // Each failed once and went behind the rest; nothing retried them
    // while the clock stood still.
    auto left = app->queues.front().items;
    // Which of the two failed first is up to timing, so the order is taken out before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::uint64_t>{gone0, gone1}));
    EXPECT_EQ(app->failures.at(gone0).count, 1U);
    // One attempt may take more than one request, so later counts are compared with multiples of
    // this number.
    const std::size_t first_gets = gets_of("/gone0.bin");
    EXPECT_GE(first_gets, 1U);
    EXPECT_TRUE(app->queues.front().running);

    // The pause is 30 seconds: at 29 nothing may start, and one second more starts both rows.
    clock->advance(29s);
    app->run_command();
    EXPECT_EQ(running_rows(*app), 0U);
    clock->advance(1s);
    app->run_command();
    EXPECT_EQ(running_rows(*app), 2U);
    tick_while_running(*app, [] {});
    EXPECT_EQ(gets_of("/gone0.bin"), 2 * first_gets);
    EXPECT_EQ(app->failures.at(gone1).count, 2U);

    // The second failure used the last attempt: the queue is done.
    EXPECT_FALSE(app->queues.front().running);
    EXPECT_EQ(lines.count("queue \"Main download queue\": done"), 1U);
    // Well past another pause. A third attempt would raise the request count above two attempts'
    // worth.
    clock->advance(60s);
    app->run_command();
    EXPECT_EQ(gets_of("/gone1.bin"), 2 * first_gets);
    for (std::size_t at = 0; at < file_count; ++at) {
        EXPECT_EQ(test::file_sha256(app->find_item(ids[at])->dest), source_of(at)) << at;
    }
}

TEST_F(QueuesTest, ASyncQueueKeepsItsFinishedRows) {
    auto app = queue_app();
    const std::uint64_t in_main = add_row(*app, path_of(0), "main.bin").id;
    const std::uint64_t in_sync = add_row(*app, path_of(1), "sync.bin").id;
    app->queues[0].items = {in_main};
    app->queues[1].items = {in_sync};
    // The second queue of a new App is the sync queue. The test depends on it, so it stops here if
    // that changes.
    ASSERT_TRUE(app->queues[1].sync);
    app->start_queue(0);
    app->start_queue(1);
    tick_while_running(*app, [] {});
    EXPECT_TRUE(app->queues[0].items.empty());
    // Its finished row stays listed, yet the queue ended: a sync queue is done when no member has
    // work left, not when it is empty.
    EXPECT_EQ(app->queues[1].items, std::vector<std::uint64_t>{in_sync});
    EXPECT_FALSE(app->queues[0].running);
    EXPECT_FALSE(app->queues[1].running);
}

TEST_F(QueuesTest, AGroupReportsItsEndOnceInPlaceOfItsMembers) {
    auto app = queue_app(true);
    model::Queue& queue = app->queues.front();
    queue.files_at_once = 3;
    // One attempt only, so the missing file fails for good at once and the group can end without
    // the clock being moved.
    queue.schedule.retries = 1;
    // The one that fails sits in the middle, so the finished list has to skip over it: first and
    // third finished, second failed.
    const std::vector<std::uint64_t> ids{add_row(*app, path_of(0), "g0.bin").id,
                                         add_row(*app, "/gone.bin", "g1.bin").id,
                                         add_row(*app, path_of(2) + "?rate=400000", "g2.bin").id};
    queue.items = ids;
    // The group goes by its first member's id, which is the number in the log line looked for
    // below.
    app->group_items(ids);
    const LogLines lines;
    app->start_queue(0);
    tick_while_running(*app, [] {});
    const std::string ended = "group " + std::to_string(ids[0]) + " done: 2 finished, 1 failed";
    EXPECT_EQ(lines.count(ended), 1U);
    ASSERT_EQ(app->group_complete_dialogs.size(), 1U);
    EXPECT_EQ(app->group_complete_dialogs[0].finished, (std::vector<std::uint64_t>{ids[0], ids[2]}));
    EXPECT_EQ(app->group_complete_dialogs[0].failed, std::vector<std::uint64_t>{ids[1]});
    // The group's window stands in for the members' own, so the two that finished open none.
    EXPECT_TRUE(app->complete_dialogs.empty());
    for (std::uint64_t id : ids) EXPECT_FALSE(app->find_item(id)->group);
    // A further frame with nothing left to do must not report the end a second time.
    app->run_command();
    EXPECT_EQ(lines.count(ended), 1U);
}

TEST_F(QueuesTest, ASnoozeCountsWhatFinishesAndEndsAtItsTime) {
    auto app = queue_app(true);
    app->snooze_complete(SnoozeChoice::HalfHour);
    // Half an hour is 1800 seconds, added to the clock's local time; the manual clock has not
    // moved since the call, so the two sides agree exactly.
    EXPECT_EQ(app->settings.complete_snoozed_until, clock->local_now_secs() + 1800);
    const std::uint64_t id = add_row(*app, path_of(0), "s.bin").id;
    app->start_download(id, false);
    tick_while_running(*app, [] {});
    EXPECT_TRUE(app->complete_dialogs.empty());
    EXPECT_EQ(app->finished_while_snoozed, 1U);
    const LogLines lines;
    // The download ran while the clock stood still, so this lands exactly on the end of the
    // snooze. That moment already counts as over.
    clock->advance(1800s);
    app->run_command();
    EXPECT_TRUE(lines.has("download complete: the snooze is over"));
    EXPECT_FALSE(app->settings.complete_snoozed_until);
    app->open_complete_dialog(id);
    EXPECT_EQ(test::complete_dialog_ids(*app), std::vector<std::uint64_t>{id});
}

TEST_F(QueuesTest, CompletionActionsFollowTheirFlags) {
    struct Case {
        std::string name;
        model::Schedule schedule;
        bool with_window;
        std::vector<std::string> jobs;
        bool countdown;
        bool quits;
    };
    model::Schedule hang_up_and_turn_off;
    hang_up_and_turn_off.hang_up = true;
    hang_up_and_turn_off.turn_off = model::TurnOff::Sleep;
    model::Schedule turn_off_and_exit;
    turn_off_and_exit.turn_off = model::TurnOff::ShutDown;
    turn_off_and_exit.exit_when_done = true;
    model::Schedule exit_and_open;
    exit_and_open.exit_when_done = true;
    exit_and_open.open_when_done = "/tmp/done.txt";
    // Turning off comes before exiting: with both set, a window gets the countdown and the App
    // stays open. Without a window there is nobody to show the countdown to, and the exit does not
    // take its place, so neither happens. Exit alone needs no window.
    const Case cases[] = {
        {"hang up and turn off", hang_up_and_turn_off, true, {"rasdial"}, true, false},
        {"turn off wins over exit", turn_off_and_exit, true, {}, true, false},
        {"no countdown without a window", turn_off_and_exit, false, {}, false, false},
        {"exit", exit_and_open, false, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, made before queue_app hands it to the App; otherwise the
        // first case's job would still be listed in the later ones.
        work = std::make_shared<RecordedWork>();
        auto app = queue_app(c.with_window);
        app->queues.front().schedule = c.schedule;
        // Every member is done already: the queue ends on the step that starts it.
        model::Item& done = add_row(*app, path_of(0), "done.bin");
        done.status = model::Status::Complete;
        app->queues.front().items = {done.id};
        app->start_queue(0);
        EXPECT_FALSE(app->queues.front().running);
        EXPECT_EQ(work->jobs, c.jobs);
        if (!c.jobs.empty()) {
            // The arguments start with the program's own name, as a command line does.
            EXPECT_EQ(work->arguments[0], (std::vector<std::string>{"rasdial", "/disconnect"}));
        }
        EXPECT_EQ(app->turn_off_countdown.has_value(), c.countdown);
        if (c.countdown) {
            EXPECT_EQ(app->turn_off_countdown->action, *c.schedule.turn_off);
        }
        EXPECT_EQ(app->quitting, c.quits);
        // The file is opened exactly when the schedule names one, which is only so in the last
        // case.
        EXPECT_EQ(work->opened.empty(), !c.schedule.open_when_done);
    }
}

TEST_F(QueuesTest, KeepAwakeWhileDownloadsRunThenLetTheComputerSleep) {
    auto app = queue_app();
    // Only a queue with this flag keeps the computer awake while it runs without downloading.
    app->queues[1].schedule.wake = true;
    model::Item& held = add_row(*app, path_of(1), "held.bin");
    held.status = model::Status::Stopped;
    app->queues[1].items = {held.id};
    // Held by hand, so the runner neither starts this row nor treats the queue as finished. That
    // keeps the queue running with no download.
    app->stopped_by_hand.insert(held.id);
    const std::uint64_t id = add_row(*app, path_of(0) + "?rate=400000", "awake.bin").id;
    app->start_download(id, false);
    tick_while_running(*app, [] {});
    app->queues[1].running = true;  // held by hand: it runs without starting anything
    app->run_command();
    app->stop_queue(1);
    app->run_command();
    using Reason = KeepAwake::Reason;
    // Four changes in order: the download runs, it ends, the waiting queue takes over with its
    // name given, and the queue is stopped. The recorder has already merged the repeats from frame
    // to frame.
    const std::vector<KeepAwake> wanted{{Reason::Downloading, ""},
                                        {Reason::None, ""},
                                        {Reason::Queue, model::sync_queue_name.data()},
                                        {Reason::None, ""}};
    EXPECT_EQ(work->wishes, wanted);
}

TEST_F(QueuesTest, ADownloadPausedOverTheChannelStaysStoppedInItsRunningQueue) {
    auto app = queue_app();
    // Much slower than the usual rate of fill, so the members are still running through the frames
    // below.
    const auto ids = fill(*app, 0, 0, 50'000);
    app->queues.front().files_at_once = 1;
    app->start_queue(0);
    ASSERT_TRUE(app->is_running(ids[0]));
    ipc::IpcRequest pause;
    pause.action = "pause";
    pause.ids = {ids[0]};
    const auto answer = action_answer(*app, pause);
    ASSERT_TRUE(std::holds_alternative<ipc::ActAnswer>(answer));
    EXPECT_EQ(std::get<ipc::ActAnswer>(answer).done, std::vector<std::uint64_t>{ids[0]});
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    // The answer says that the pause was taken, not that the run has ended; the row needs some
    // more frames for that.
    while (app->is_running(ids[0]) && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    // Ten seconds of frames: the runner goes on with the next member only.
    for (int frame = 0; frame < 10; ++frame) {
        clock->advance(1s);
        app->run_command();
        // Asserted in each frame, so a start that a later stop would cover up is still caught, and
        // the message names the frame.
        ASSERT_FALSE(app->is_running(ids[0])) << frame;
        ASSERT_EQ(app->find_item(ids[0])->status, model::Status::Stopped) << frame;
    }
    // The place the paused row gave up went to the next member.
    EXPECT_TRUE(app->is_running(ids[1]));
    EXPECT_TRUE(app->queues.front().running);
    // Nothing may still run when the App goes.
    app->stop_queue(0);
    // The queue is stopped before its rows: while it ran, a row stopped here would give its place
    // to the next member.
    for (const std::uint64_t id : ids) {
        if (app->is_running(id)) app->stop_download(id);
        tick_until_idle(*app, id);
    }
}

TEST_F(QueuesTest, RowsStoppedForAGoneAdapterWaitForItAndKeepTheirQueueOpen) {
    auto app = queue_app();
    const auto ids = fill(*app, 0, 0, 50'000);
    model::Queue& queue = app->queues.front();
    queue.files_at_once = 2;
    queue.schedule.retries = 1;
    // Makes a wrong end visible. If the stops counted as failures, the single attempt would be
    // used up, the queue would end and the App would quit.
    queue.schedule.exit_when_done = true;
    app->start_queue(0);
    ASSERT_TRUE(app->is_running(ids[0]) && app->is_running(ids[1]));
    const LogLines lines;
    app->settings.net_adapter = "qrv-gone0";  // no such adapter: it is not connected
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while ((app->is_running(ids[0]) || app->is_running(ids[1])) && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    // Far past every retry's pause: the stopped rows stay held and the
    // queue stays open, its completion actions unrun.
    for (int frame = 0; frame < 10; ++frame) {
        // Each frame goes one second past the 30-second retry pause, 310 seconds in all, so a
        // retry by time would have had ten chances.
        clock->advance(31s);
        app->run_command();
        std::this_thread::sleep_for(10ms);
        for (std::size_t at = 0; at < 2; ++at) {
            ASSERT_EQ(app->find_item(ids[at])->status, model::Status::Stopped) << frame << " " << at;
        }
    }
    EXPECT_TRUE(app->queues.front().running);
    EXPECT_FALSE(app->quitting);
    // The end of a queue's closing log line, without the name, so it matches whichever queue had
    // ended.
    EXPECT_FALSE(lines.has("\": done"));

    app->settings.net_adapter.clear();  // back to no binding: they go on
    // One frame is enough and the clock is not moved: the held rows start again without a retry
    // pause.
    app->run_command();
    EXPECT_TRUE(app->is_running(ids[0]));
    EXPECT_TRUE(app->is_running(ids[1]));
}

TEST_F(QueuesTest, TheEndOfTheSessionLetsTheComputerSleep) {
    auto app = queue_app();
    const std::uint64_t id = add_row(*app, path_of(0) + "?rate=50000", "awake.bin").id;
    app->start_download(id, false);
    // The wish is made in the App's step, so a frame has to run before there is one to let go.
    app->run_command();
    ASSERT_FALSE(work->wishes.empty());
    EXPECT_EQ(work->wishes.back().reason, KeepAwake::Reason::Downloading);
    app->end_session();
    // The download was never stopped, so the release comes from the end of the session itself, and
    // it is made once.
    EXPECT_EQ(work->releases, 1);
}

}  // namespace
}  // namespace harvel::app
