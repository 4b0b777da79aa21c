#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <thread>

#include "engine/async/cancellable_waits.h"
#include "engine/download.h"

using namespace harvel::engine;
using namespace std::chrono_literals;

namespace {

// A runtime of several threads, each task on its own strand, as downloads run.
struct Runtime {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::vector<std::thread> threads;
    Runtime() {
        for (int i = 0; i < 4; ++i) threads.emplace_back([this] { io.run(); });
    }
    ~Runtime() {
        work.reset();
        io.stop();
        for (auto& thread : threads) thread.join();
    }
    template <typename T>
    T run(asio::awaitable<T> task) {
        return asio::co_spawn(asio::make_strand(io), std::move(task), asio::use_future).get();
    }
};

}  // namespace

TEST(CancellableWaits, ASleepEndsAtOnceWhenCancelled) {
    Runtime runtime;
    CancellationToken token;
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        token.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(runtime.run(cancellable_sleep(std::chrono::hours(1), token)));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

    // Already cancelled: no sleep at all.
    EXPECT_FALSE(runtime.run(cancellable_sleep(std::chrono::hours(1), token)));
}

TEST(CancellableWaits, AnUncancelledSleepSleeps) {
    Runtime runtime;
    CancellationToken token;
    EXPECT_TRUE(runtime.run(cancellable_sleep(1ms, token)));
}

TEST(CancellableWaits, ThrottleEndsWhenCancelledWhileInDebt) {
    Runtime runtime;
    CancellationToken token;
    DownloadShared shared(*Url::parse("http://127.0.0.1/"));
    shared.limiter.set_rate(1000);  // 1 kB/s: a megabyte is a long debt
    auto options = DownloadOptions::defaults();
    EXPECT_TRUE(runtime.run(throttle_or_cancel(shared, options, 1000, token)));
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        token.cancel();
    });
    EXPECT_FALSE(runtime.run(throttle_or_cancel(shared, options, 1'000'000, token)));
    canceller.join();
}
