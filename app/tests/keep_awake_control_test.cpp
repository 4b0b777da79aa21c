// The keep-awake controller on a clock the test moves, over a power job of
// the test's own on the real "keep-awake" thread: what is sent when, the
// retries after refusals, answers to older requests, "stop" and closing.

#include "app/wake/keep_awake_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/tests/app_rig.h"

namespace harvel::app::wake {
namespace {

using namespace std::chrono_literals;

// The requests the thread was given, answered `yes` (or held until let go).
class PowerJobRecord {
public:
    // The returned job keeps a pointer to this record, so the record must outlive the thread that
    // runs it. The request is noted before the wait, so a test can see that a held request has
    // arrived, and the answer is read after the wait, so it is the one in force when the job is
    // let go.
    PowerJob job() {
        return [this](const std::optional<std::string>& reason) {
            std::unique_lock lock(mutex_);
            calls_.push_back(reason);
            changed_.notify_all();
            // Waiting gives the mutex up, so the test can still read the calls and end the hold
            // while the job is stuck here.
            changed_.wait(lock, [this] { return !holding_; });
            return yes_;
        };
    }
    std::vector<std::optional<std::string>> calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    void answer(bool yes) {
        const std::lock_guard lock(mutex_);
        yes_ = yes;
    }
    void hold(bool holding) {
        {
            const std::lock_guard lock(mutex_);
            holding_ = holding;
        }
        // The job and wait_for_calls sleep on the same condition variable with different
        // conditions, so all sleepers are woken and each checks its own.
        changed_.notify_all();
    }
    void wait_for_calls(std::size_t count) {
        std::unique_lock lock(mutex_);
        // Gives up silently after ten seconds, so callers must still check the calls themselves.
        changed_.wait_for(lock, 10s, [&] { return calls_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<std::string>> calls_;
    bool yes_ = true;
    bool holding_ = false;
};

class KeepAwakeControl : public ::testing::Test {
protected:
    // Wraps the real thread start to count workers. The count of living ones goes up before the
    // thread starts, so the destructor cannot overlook a worker that is just beginning.
    KeepAwakeControl() {
        controller.power_fn = record.job();
        controller.start_thread = [this](const std::string& name, launch::Job job) {
            ++threads_started;
            ++threads_alive;
            return launch::start_detached_thread(name, [this, job = std::move(job)]() mutable {
                job();
                ++threads_ended;
                // This must stay the worker's last touch of the fixture: once the count reaches
                // zero the destructor stops waiting and the members go away.
                --threads_alive;
            });
        };
    }
    ~KeepAwakeControl() override {
        // A job still held would never return and its worker would never end, so the hold is
        // lifted before the wait.
        record.hold(false);
        // The workers touch the record until they end.
        controller.channel.reset();
        const auto limit = std::chrono::steady_clock::now() + 30s;
        // Bounded, so a worker that never ends delays the test run by 30 seconds instead of
        // hanging it.
        while (threads_alive.load() > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
    }

    // Frames at one instant until the request in flight is answered.
    void frame_until_answered(const KeepAwake& want) {
        // The limit runs on the real clock while the controller's own time, now, stands still, so
        // no timed retry falls due inside this loop.
        const auto limit = std::chrono::steady_clock::now() + 10s;
        keep_awake(controller, want, now);
        while (controller.pending && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(1ms);
            // A further frame is what collects the answer. If the wish has changed meanwhile, that
            // same frame can send the new request, and the loop then waits for its answer too.
            keep_awake(controller, want, now);
        }
    }

    const KeepAwake downloading{KeepAwake::Reason::Downloading, ""};
    const KeepAwake queue_q{KeepAwake::Reason::Queue, "Night"};
    const std::string downloading_text = "Harvel is downloading";
    const std::string queue_text = "Harvel is running the queue \"Night\"";
    // Declared before the controller so that it is destroyed after it, since the controller's job
    // points into it.
    PowerJobRecord record;
    WakeController controller;
    // A plain int is enough here because it changes on the test's thread. The two counts below
    // also change on the workers and so are atomic.
    int threads_started = 0;
    std::atomic<int> threads_ended{0};
    std::atomic<int> threads_alive{0};
    Instant now = Instant{} + 24h;
    test::LogLines lines{"harvel::wake"};
};

TEST_F(KeepAwakeControl, OneRequestPerReasonAndAQueueReplacesDownloadingAtOnce) {
    for (int frame = 0; frame < 5; ++frame) frame_until_answered(downloading);
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text}));
    EXPECT_TRUE(controller.keeping);
    EXPECT_EQ(lines.count("wake: keeping the computer awake: Harvel is downloading"), 1u);

    for (int frame = 0; frame < 5; ++frame) frame_until_answered(queue_q);
    // No release between: the job itself replaces what it holds.
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, queue_text}));
    EXPECT_EQ(lines.count("wake: keeping the computer awake: " + queue_text), 1u);
    EXPECT_EQ(threads_started, 1);
}

TEST_F(KeepAwakeControl, RefusalsAreRetriedEveryFiveSecondsElevenTimesThenEveryMinute) {
    record.answer(false);
    std::vector<int> sent_at;  // seconds after the first frame
    const Instant start = now;
    // Steps through 235 seconds, the last of them included, because the third of the one-minute
    // retries falls exactly there.
    for (int second = 0; second <= 11 * 5 + 3 * 60; ++second) {
        now = start + std::chrono::seconds(second);
        const std::size_t before = record.calls().size();
        frame_until_answered(downloading);
        // The frame above has waited for its answer, so a longer list means that a request was
        // sent at this very second.
        if (record.calls().size() > before) sent_at.push_back(second);
    }
    std::vector<int> expected;
    // Twelve attempts, the first and its eleven retries, fall at 0, 5 and so on to 55 seconds. The
    // slower ones follow at 115, 175 and 235.
    for (int attempt = 0; attempt < 12; ++attempt) expected.push_back(attempt * 5);
    for (int minute = 1; minute <= 3; ++minute) expected.push_back(55 + minute * 60);
    EXPECT_EQ(sent_at, expected);
    EXPECT_FALSE(controller.keeping);
    EXPECT_EQ(lines.count("wake: keeping"), 0u);

    // A new reason starts the counting again and is sent at once.
    record.answer(true);
    // The clock still stands at second 235, where the last refusal came. The old reason would wait
    // until 295, so a request now shows that the new reason does not inherit the delay.
    frame_until_answered(queue_q);
    EXPECT_EQ(record.calls().back(), queue_text);
    EXPECT_TRUE(controller.keeping);
}

TEST_F(KeepAwakeControl, AnIdleThreadEndsAndTheNextRequestStartsItAgainOverTheSameHold) {
    // The idle time runs on the real clock, so the worker ends by itself while now stands still.
    controller.idle_end = 20ms;
    frame_until_answered(downloading);
    ASSERT_TRUE(controller.keeping);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (threads_ended.load() < 1 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(threads_ended.load(), 1) << "the idle worker ends";
    // The release goes to the same operation, which holds the inhibitor.
    keep_awake(controller, KeepAwake{}, now);
    // The frame that sends a release does not wait for it to be carried out, so the test waits for
    // the job to be called.
    record.wait_for_calls(2);
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, std::nullopt}));
    EXPECT_EQ(threads_started, 2);
}

// The pauses run from 0 to 3 milliseconds in steps of half a millisecond, around the idle time of
// 2. Requests thus arrive before, near and after the moment when the worker gives up.
TEST_F(KeepAwakeControl, ARequestSentAsTheIdleThreadEndsIsServed) {
    controller.idle_end = 2ms;
    const std::vector<const KeepAwake*> wishes{&downloading, &queue_q};
    for (std::size_t round = 0; round < 60; ++round) {
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (round % 7)));
        // The two reasons take turns because repeating one that is already held would send
        // nothing. Each round therefore adds exactly one call.
        frame_until_answered(*wishes[round % 2]);
        ASSERT_FALSE(controller.pending) << "round " << round << ": the request was lost";
        ASSERT_EQ(record.calls().size(), round + 1);
    }
    EXPECT_TRUE(controller.keeping);
}

TEST_F(KeepAwakeControl, ANewReasonWaitsForThePendingAnswer) {
    record.hold(true);
    keep_awake(controller, downloading, now);
    record.wait_for_calls(1);
    // These frames want something new, but the first request is still held, so none of them may
    // send.
    for (int frame = 0; frame < 5; ++frame) keep_awake(controller, queue_q, now);
    EXPECT_EQ(record.calls().size(), 1u);
    EXPECT_TRUE(controller.pending);
    record.hold(false);
    // The frame that collects the answer sends the new reason.
    frame_until_answered(queue_q);
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, queue_text}));
}

TEST_F(KeepAwakeControl, StopWhilePendingReleasesAndTheLateAnswerIsDropped) {
    record.hold(true);
    keep_awake(controller, downloading, now);
    record.wait_for_calls(1);
    // Wanting nothing clears the pending request at once, without its answer. The release waits
    // behind the held job and reaches the record after hold(false).
    keep_awake(controller, KeepAwake{}, now);
    EXPECT_FALSE(controller.pending);
    record.hold(false);
    record.wait_for_calls(2);
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, std::nullopt}));
    // Extra frames give the late "yes" a chance to be picked up by mistake, which would set
    // keeping or write a line.
    for (int frame = 0; frame < 5; ++frame) keep_awake(controller, KeepAwake{}, now);
    EXPECT_FALSE(controller.keeping);
    EXPECT_FALSE(controller.held);
    EXPECT_EQ(lines.count("wake: keeping"), 0u);
    EXPECT_EQ(lines.count("wake: no longer"), 0u);
}

TEST_F(KeepAwakeControl, StopAfterKeepingReleasesOnceWithItsLine) {
    frame_until_answered(downloading);
    // The first of these frames releases, and the other two find nothing held and must not release
    // again.
    for (int frame = 0; frame < 3; ++frame) keep_awake(controller, KeepAwake{}, now);
    record.wait_for_calls(2);
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, std::nullopt}));
    EXPECT_EQ(lines.count("wake: no longer keeping the computer awake"), 1u);
}

TEST_F(KeepAwakeControl, NothingHeldMeansNoThreadNoRequestNoWait) {
    for (int frame = 0; frame < 3; ++frame) keep_awake(controller, KeepAwake{}, now);
    const auto before = std::chrono::steady_clock::now();
    shutdown_keep_awake(controller);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
    EXPECT_EQ(threads_started, 0);
    EXPECT_TRUE(record.calls().empty());
    EXPECT_EQ(lines.count("wake:"), 0u);
}

TEST_F(KeepAwakeControl, ClosingReleasesTheHoldOrSaysTheSystemDidNotAnswer) {
    frame_until_answered(downloading);
    shutdown_keep_awake(controller);
    // Read with no wait for the call: closing returns after the release has been carried out.
    EXPECT_EQ(record.calls(), (std::vector<std::optional<std::string>>{downloading_text, std::nullopt}));
    EXPECT_EQ(lines.count("hasn't answered"), 0u);

    // This controller does not get the fixture's counting thread start, so the destructor does not
    // wait for its worker. The test itself waits for that worker's second call at the end.
    WakeController stuck;
    PowerJobRecord never;
    never.hold(true);
    stuck.power_fn = never.job();
    // A single frame, since frame_until_answered would spend its whole ten seconds on a job that
    // is held.
    keep_awake(stuck, downloading, now);
    never.wait_for_calls(1);
    const auto before = std::chrono::steady_clock::now();
    shutdown_keep_awake(stuck);
    const auto waited = std::chrono::steady_clock::now() - before;
    // The lower bound shows that closing really waits its one second, and the upper one leaves
    // room for a slow machine.
    EXPECT_GE(waited, 1s);
    EXPECT_LT(waited, 3s);
    EXPECT_EQ(lines.count("wake: the system hasn't answered within 1s; Harvel's hold ends with it"), 1u);
    never.hold(false);
    // Once let go, the worker finishes the first request and then takes the release that closing
    // had sent.
    never.wait_for_calls(2);
}

TEST_F(KeepAwakeControl, WithoutAThreadEachAttemptOnlyCounts) {
    controller.start_thread = [this](const std::string&, launch::Job) -> std::expected<void, std::string> {
        ++threads_started;
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    test::LogLines thread_lines{"harvel::wake"};
    for (int second = 0; second < 20; ++second) {
        now += 1s;
        keep_awake(controller, downloading, now);
    }
    // Starting the thread is tried once, although the attempts go on being counted at the usual
    // pace of five seconds.
    EXPECT_EQ(threads_started, 1);
    EXPECT_EQ(thread_lines.count("wake: no thread to keep the computer awake on: Resource temporarily unavailable"),
              1u);
    // The clock moves before each frame, so the first attempt is at second 1, and a fifth would
    // come at 21, after the loop's end.
    EXPECT_EQ(controller.failures, 4u);  // at 1, 6, 11 and 16 s
    EXPECT_FALSE(controller.pending);
}

}  // namespace
}  // namespace harvel::app::wake
