/*
 * Checks a pool that starts threads as jobs come in, up to a bound, and ends them once they idle.
 * The first test blocks its jobs on a condition variable so that the thread count can be read at a
 * standstill, then lets them go and polls until no thread is left. The second lets the pool go out
 * of scope with jobs still unfinished, and the third hands it a blocking job from a coroutine on a
 * separate runtime.
 */
#include "engine/async/shrinking_pool.h"

#include <gtest/gtest.h>

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/tests/rig/runtime.h"

namespace harvel::engine {
namespace {

using namespace std::chrono_literals;

// Jobs that hold their thread until let go, and a note of each run.
struct HeldJobs {
    // Guards the fields below; the test also takes it to read `holding` directly.
    std::mutex mutex;
    std::condition_variable changed;
    bool let_go = false;
    unsigned holding = 0;
    std::vector<unsigned> runs;

    explicit HeldJobs(std::size_t jobs) : runs(jobs, 0) {}

    void run(unsigned job) {
        std::unique_lock lock(mutex);
        ++runs[job];
        ++holding;
        // Held jobs and the test thread wait on the same condition variable, so waking just one
        // could wake the wrong one.
        changed.notify_all();
        // Waiting gives up the mutex, so further jobs can get in here while this one is held.
        // `let_go` stays true once set: of seven jobs on three threads, the four still queued at
        // the release pass straight through.
        changed.wait(lock, [this] { return let_go; });
        --holding;
    }
    // True once `count` jobs hold threads at the same time.
    bool wait_holding(unsigned count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return holding >= count; });
    }
    void release() {
        const std::lock_guard lock(mutex);
        let_go = true;
        changed.notify_all();
    }
};

// True once the pool has no thread left, within a generous wait.
bool ends_all_threads(const ShrinkingPool& pool) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (pool.threads() != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(ShrinkingPool, GrowsToItsBoundUnderLoadRunsEachJobOnceAndEndsIdleThreads) {
    ShrinkingPool pool("pool test", 3, 50ms);
    EXPECT_EQ(pool.threads(), 0u) << "no thread before the first job";
    HeldJobs held(7);
    for (unsigned job = 0; job < 7; ++job) asio::post(pool, [&held, job] { held.run(job); });

    ASSERT_TRUE(held.wait_holding(3));
    // The bound is already reached here; the pause gives a fourth thread time to show itself
    // before the count is read.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(pool.threads(), 3u) << "seven waiting jobs start no more threads than the bound";
    {
        const std::lock_guard lock(held.mutex);
        EXPECT_EQ(held.holding, 3u);
    }
    held.release();
    ASSERT_TRUE(ends_all_threads(pool));
    EXPECT_EQ(held.runs, std::vector<unsigned>(7, 1)) << "every job ran, none twice";

    // The next job starts a thread again.
    std::promise<std::thread::id> ran;
    asio::post(pool, [&ran] { ran.set_value(std::this_thread::get_id()); });
    auto ran_on = ran.get_future();
    ASSERT_EQ(ran_on.wait_for(30s), std::future_status::ready);
    EXPECT_NE(ran_on.get(), std::this_thread::get_id());
    EXPECT_TRUE(ends_all_threads(pool));
}

TEST(ShrinkingPool, ItsEndRunsWhatIsQueuedAndJoinsItsThreads) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    {
        // Idle threads would last 10 s, far longer than these jobs take, so it is the pool's end
        // that has to finish them.
        ShrinkingPool pool("pool test", 2, 10s);
        for (int job = 0; job < 6; ++job)
            asio::post(pool, [runs, opened] {
                // No job can finish before the gate opens, so with two threads at least four of
                // the six are still waiting then. The short sleep spreads the rest of the work
                // past the closing brace.
                opened.wait();
                std::this_thread::sleep_for(2ms);
                runs->fetch_add(1);
            });
        gate.set_value();
    }
    EXPECT_EQ(runs->load(), 6);
    // Each job holds its own copy of `runs`, so a count of one shows that the pool has destroyed
    // the jobs as well as run them.
    EXPECT_EQ(runs.use_count(), 1) << "no job is left holding what it was given";
}

TEST(ShrinkingPool, CarriesBlockingJobsAndTheirChannelsOnARuntime) {
    ShrinkingPool pool("pool test", 2, 20ms);
    const asio::any_io_executor as_io(pool.get_executor());
    EXPECT_EQ(&asio::query(as_io, asio::execution::context), static_cast<asio::execution_context*>(&pool));

    test::Runtime runtime(2);
    const int answer = runtime.run([&]() -> asio::awaitable<int> {
        auto job = [] { return 6 * 7; };
        co_return co_await run_blocking(pool, std::move(job));
    }());
    EXPECT_EQ(answer, 42);
    // The job counts as out until its hand-over has returned on the pool's
    // thread, which may be just after the awaiting task has resumed.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!blocking_jobs_done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(blocking_jobs_done());
    EXPECT_TRUE(ends_all_threads(pool));
}

}  // namespace
}  // namespace harvel::engine
