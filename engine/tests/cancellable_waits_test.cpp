// Waits a download can be cancelled out of: a plain sleep, and the speed
// limit's throttle while in debt, both ending at once on a cancel.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <thread>

#include "engine/async/cancellable_waits.h"
#include "engine/download.h"
#include "engine/tests/rig/runtime.h"

using namespace harvel::engine;
using harvel::engine::test::Runtime;
using namespace std::chrono_literals;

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
