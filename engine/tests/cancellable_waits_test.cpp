// Waits a download can be cancelled out of: a plain sleep, and the speed
// limit's throttle while in debt, both ending at once on a cancel; and the
// strand a cancel reaches its wait through.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <functional>
#include <future>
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

// A wait run on a plain pool and cancelled as it starts: the cancel may
// come before the wait is set up, while it is, or once it waits. It ends
// the wait each time, at once, and never as an exception out of the
// coroutine (which, spawned detached in the program, would end it).
TEST(CancellableWaits, ACancelAsTheWaitStartsEndsItWithoutThrowing) {
    Runtime runtime;
    const asio::any_io_executor plain = runtime.io().get_executor();
    int thrown = 0;
    int slept_on = 0;
    for (int round = 0; round < 400; ++round) {
        CancellationToken token;
        DownloadShared shared(*Url::parse("http://127.0.0.1/"));
        shared.limiter.set_rate(1000);
        auto options = DownloadOptions::defaults();
        auto sleeping = asio::co_spawn(plain, cancellable_sleep(std::chrono::seconds(3), token), asio::use_future);
        auto throttled = asio::co_spawn(plain, throttle_or_cancel(shared, options, 1'000'000, token), asio::use_future);
        // Spread over the wait's start: from at once to a few microseconds in.
        for (int spin = 0; spin < round % 40 * 50; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        const auto cancelled_at = std::chrono::steady_clock::now();
        token.cancel();
        for (auto* ending : {&sleeping, &throttled}) {
            try {
                EXPECT_FALSE(ending->get());
            } catch (const std::system_error&) {
                ++thrown;
            }
        }
        if (std::chrono::steady_clock::now() - cancelled_at > 2s) ++slept_on;
    }
    EXPECT_EQ(thrown, 0) << "waits that threw on a cancel";
    EXPECT_EQ(slept_on, 0) << "rounds whose cancel was lost";
}

// A cancel is sent through the wait's strand: a strand is kept as it is,
// and a plain pool's executor gets a strand of its own. Were the pool's
// executor taken for a strand, a cancel would run beside the wait it ends
// on another thread of the pool.
TEST(CancellableWaits, ACancelGoesThroughTheWaitsOwnStrand) {
    asio::io_context io;
    const asio::any_io_executor plain = io.get_executor();
    const asio::strand<asio::io_context::executor_type> context_strand = asio::make_strand(io);
    const asio::strand<asio::any_io_executor> any_strand = asio::make_strand(plain);
    struct Case {
        const char* name;
        asio::any_io_executor executor;
        std::function<bool()> in_own_strand;  // none: the executor is no strand
    };
    const Case cases[] = {
        {"a plain pool", plain, nullptr},
        {"a strand of the context", context_strand, [&] { return context_strand.running_in_this_thread(); }},
        {"a strand of any executor", any_strand, [&] { return any_strand.running_in_this_thread(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const asio::any_io_executor chosen = serialised(c.executor);
        const std::type_info& type = chosen.target_type();
        EXPECT_TRUE(type == typeid(asio::strand<asio::any_io_executor>) ||
                    type == typeid(asio::strand<asio::io_context::executor_type>))
            << type.name();
        if (!c.in_own_strand) continue;
        std::promise<bool> ran;
        asio::post(chosen, [&] { ran.set_value(c.in_own_strand()); });
        io.restart();
        io.run();
        EXPECT_TRUE(ran.get_future().get()) << "the cancel ran outside the wait's strand";
    }
}
