// What a download's connections share: the first verdict on ranges, copies
// of the current request with their generation, and the async mutex.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <thread>

#include "engine/async/async_mutex.h"
#include "engine/request/download_context.h"

using namespace harvel::engine;

namespace {

// Builds a DownloadContext by hand and checks the state that a download's connections use at the
// same time. Threads race to record a range verdict, the request is copied before and after it
// changes, and coroutines queue for an AsyncMutex. The context tests never run their io_context,
// which only supplies an executor. The mutex tests must run it, because a coroutine waiting for
// the lock moves on only inside run or poll.
std::shared_ptr<DownloadContext> new_context(asio::io_context& io) {
    auto url = *Url::parse("http://127.0.0.1/f");
    auto context = std::make_shared<DownloadContext>(io.get_executor(), CurrentRequest{url, {}, {}, 0});
    context->shared = std::make_shared<DownloadShared>(url);
    return context;
}

}  // namespace

TEST(DownloadContext, FirstRangeVerdictStandsAndSetsResumable) {
    asio::io_context io;
    auto context = new_context(io);
    std::vector<std::thread> workers;
    // Odd workers confirm and even ones refuse, so both verdicts compete. Which one wins depends
    // on scheduling, so the checks below ask only that the flag agrees with the winner.
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&, i] {
            record_range_support(*context, i % 2 ? RangeSupport::Confirmed : RangeSupport::Refused);
        });
    for (auto& worker : workers) worker.join();
    const auto verdict = context->range_support.load();
    ASSERT_NE(verdict, RangeSupport::Unknown);
    EXPECT_EQ(context->shared->progress.resumable, verdict == RangeSupport::Confirmed ? 1 : 0);
}

TEST(DownloadContext, CopiesKeepTheirGeneration) {
    asio::io_context io;
    auto context = new_context(io);
    const auto before = current_request_copy(*context);
    {
        // Address and generation change under one lock, so a reader holding the same mutex can't
        // see the new address with the old number.
        std::lock_guard lock(context->current_request_mutex);
        context->current_request.final_url = *Url::parse("http://127.0.0.1/fresh");
        ++context->current_request.generation;
    }
    EXPECT_EQ(before.generation, 0u);
    EXPECT_EQ(current_request_copy(*context).generation, 1u);
    EXPECT_EQ(before.final_url.path(), "/f");
}

// The connections' jobs share one copy while the request stands; a refresh
// (or an address set in place) gives the jobs after it a new one, and the
// jobs before it keep theirs.
TEST(DownloadContext, JobsShareOneCopyUntilTheRequestChanges) {
    asio::io_context io;
    auto context = new_context(io);
    const auto first = current_request_shared(*context);
    // Compares the pointers, not the contents: an equal but separate copy would fail here.
    EXPECT_EQ(current_request_shared(*context), first);
    {
        std::lock_guard lock(context->current_request_mutex);
        context->current_request.final_url = *Url::parse("http://127.0.0.1/fresh");
        context->current_request.headers.insert_or_assign("Cookie", "a=1");
        ++context->current_request.generation;
    }
    const auto refreshed = current_request_shared(*context);
    ASSERT_NE(refreshed, first);
    EXPECT_EQ(refreshed->generation, 1u);
    EXPECT_EQ(refreshed->final_url.path(), "/fresh");
    EXPECT_TRUE(refreshed->headers.contains("Cookie"));
    EXPECT_EQ(first->final_url.path(), "/f");
    EXPECT_FALSE(first->headers.contains("Cookie"));

    // The generation stays at 1 here, so the generation alone can't decide whether the shared copy
    // is still current.
    context->current_request.final_url = *Url::parse("http://127.0.0.1/moved");
    EXPECT_EQ(current_request_shared(*context)->final_url.path(), "/moved");
}

TEST(AsyncMutex, SerialisesTasksAcrossSuspensions) {
    asio::io_context io;
    AsyncMutex mutex(io.get_executor());
    int inside = 0, most_inside = 0, finished = 0;
    for (int i = 0; i < 5; ++i)
        asio::co_spawn(
            io,
            [&]() -> asio::awaitable<void> {
                auto guard = co_await mutex.lock();
                // Without the lock all five tasks would get here before the first came back from
                // its post, and most_inside would reach 5.
                most_inside = std::max(most_inside, ++inside);
                // Give the others a chance to run while the lock is held.
                co_await asio::post(io, asio::use_awaitable);
                co_await asio::post(io, asio::use_awaitable);
                --inside;
                ++finished;
            },
            asio::detached);
    io.run();
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(most_inside, 1);
}

TEST(AsyncMutex, TryLockTakesOnlyAFreeMutexAndHoldsOffTheWaiters) {
    asio::io_context io;
    AsyncMutex mutex(io.get_executor());
    std::optional<AsyncMutex::Guard> held = mutex.try_lock();
    ASSERT_TRUE(held);
    EXPECT_FALSE(mutex.try_lock());
    bool entered = false;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            auto guard = co_await mutex.lock();
            entered = true;
        },
        asio::detached);
    // Runs what is ready without blocking: the coroutine starts, finds the mutex taken and
    // suspends in lock().
    io.poll();
    EXPECT_FALSE(entered);
    // Destroying the guard frees the mutex, and run then resumes the waiter.
    held.reset();
    io.run();
    EXPECT_TRUE(entered);
    // The coroutine's guard ended with its body, so the mutex is free again.
    EXPECT_TRUE(mutex.try_lock());
}
