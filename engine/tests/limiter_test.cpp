// The speed limit: its bucket on a hand-moved clock, waiters woken by rate
// changes, clears and cancels, and the rate it delivers on real timers.

#include "engine/transfer/limiter.h"

#include "engine/async/cancellable_waits.h"

#include <gtest/gtest.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

using namespace harvel::engine;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A clock the bucket tests move by hand. Starts far from the epoch so it can
// also be moved backwards.
Clock::time_point fake_now = Clock::time_point(1000h);
Clock::time_point read_fake_clock() {
    return fake_now;
}

class FakeClock : public ::testing::Test {
  protected:
    void SetUp() override { fake_now = Clock::time_point(1000h); }
    static void advance(Clock::duration by) { fake_now += by; }
};

std::optional<std::chrono::nanoseconds> delay_after_consume(Limiter& limiter, std::uint64_t bytes) {
    std::optional<WaitTicket> ticket = limiter.consume(bytes);
    if (!ticket) return std::nullopt;
    return limiter.delay_for(*ticket);
}

// The bucket counts in floating point; a microsecond is far below anything
// a caller could notice.
testing::AssertionResult waits(std::optional<std::chrono::nanoseconds> delay,
                               std::chrono::nanoseconds expected) {
    if (!delay) return ::testing::AssertionFailure() << "no wait";
    if (*delay > expected + 1us || *delay < expected - 1us)
        return ::testing::AssertionFailure() << "waits " << delay->count() << " ns";
    return ::testing::AssertionSuccess();
}

const std::optional<std::uint64_t> no_limit_values[] = {std::nullopt, 0};

}  // namespace

using LimiterBucket = FakeClock;

TEST_F(LimiterBucket, StartsEmptyAndBanksAtMostOneSecond) {
    Limiter fresh(1000, read_fake_clock);
    advance(200ms);
    EXPECT_TRUE(waits(delay_after_consume(fresh, 500), 300ms));

    Limiter idle(1000, read_fake_clock);
    advance(5s);
    EXPECT_EQ(idle.consume(1000), std::nullopt);  // the burst passes at once
    EXPECT_TRUE(waits(delay_after_consume(idle, 500), 500ms));
}

TEST_F(LimiterBucket, LaterCallersWaitLongerAndDebtBelowOneByteDoesNotWait) {
    Limiter limiter(1000, read_fake_clock);
    WaitTicket earlier = *limiter.consume(100);
    WaitTicket later = *limiter.consume(100);
    EXPECT_TRUE(waits(limiter.delay_for(earlier), 100ms));
    EXPECT_TRUE(waits(limiter.delay_for(later), 200ms));
    advance(100ms);
    EXPECT_EQ(limiter.delay_for(earlier), std::nullopt);
    EXPECT_TRUE(waits(limiter.delay_for(later), 100ms));

    Limiter fraction(1000, read_fake_clock);
    advance(500us);  // half a byte of credit against one byte taken
    EXPECT_EQ(delay_after_consume(fraction, 1), std::nullopt);
}

TEST_F(LimiterBucket, RateChangeKeepsTheDebtAndReckonsAtTheNewRate) {
    Limiter limiter(100'000, read_fake_clock);
    WaitTicket ticket = *limiter.consume(500'000);
    EXPECT_TRUE(waits(limiter.delay_for(ticket), 5s));
    advance(1s);  // 100,000 paid at the old rate
    limiter.set_rate(1'000'000);
    EXPECT_TRUE(waits(limiter.delay_for(ticket), 400ms));
    limiter.set_rate(1'000'000);  // the same rate: nothing changes
    EXPECT_TRUE(waits(limiter.delay_for(ticket), 400ms));
    EXPECT_EQ(limiter.rate(), 1'000'000u);
}

TEST_F(LimiterBucket, ClearingVoidsTicketsAndLeavesNoCredit) {
    for (std::optional<std::uint64_t> off : no_limit_values) {
        SCOPED_TRACE(off ? "rate 0" : "no rate");
        Limiter limiter(1000, read_fake_clock);
        advance(10s);
        WaitTicket ticket = *limiter.consume(5000);
        limiter.set_rate(off);
        EXPECT_EQ(limiter.rate(), std::nullopt);
        EXPECT_EQ(limiter.delay_for(ticket), std::nullopt);
        EXPECT_EQ(limiter.consume(1'000'000'000), std::nullopt);

        // Neither the full bucket before the clear nor the time without a
        // limit counts once a limit is set again.
        advance(10s);
        limiter.set_rate(1000);
        EXPECT_EQ(limiter.delay_for(ticket), std::nullopt);  // a void ticket stays void
        EXPECT_TRUE(waits(delay_after_consume(limiter, 500), 500ms));
    }
}

TEST_F(LimiterBucket, GiveBackHelpsLaterCallersOnlyUnderALimit) {
    Limiter unlimited(std::nullopt, read_fake_clock);
    unlimited.give_back(5000);
    unlimited.set_rate(1000);
    EXPECT_TRUE(waits(delay_after_consume(unlimited, 500), 500ms));

    Limiter limited(1000, read_fake_clock);
    WaitTicket waiting = *limited.consume(3000);
    limited.give_back(2000);
    EXPECT_TRUE(waits(limited.delay_for(waiting), 3s));  // not shortened
    EXPECT_TRUE(waits(delay_after_consume(limited, 500), 1500ms));
}

TEST_F(LimiterBucket, ClockReadingEarlierCreditsNothing) {
    Limiter limiter(1000, read_fake_clock);
    advance(-1s);
    EXPECT_TRUE(waits(delay_after_consume(limiter, 500), 500ms));
    advance(250ms);
    EXPECT_TRUE(waits(delay_after_consume(limiter, 0), 250ms));
}

// ---- waiting on the runtime ----

namespace {

// Runs whatever is ready without waiting for any timer. A context that ran out
// of work stops, hence the restart.
void run_ready(asio::io_context& io) {
    io.restart();
    io.poll();
}

struct Waiter {
    std::optional<AcquireOutcome> outcome;
};

void spawn_acquire(asio::io_context& io, Limiter& limiter, std::uint64_t bytes, Waiter& waiter,
                   asio::cancellation_signal* cancel = nullptr) {
    auto done = [&waiter](std::exception_ptr error, AcquireOutcome outcome) {
        if (error) std::rethrow_exception(error);
        waiter.outcome = outcome;
    };
    if (cancel) {
        asio::co_spawn(io, limiter.acquire(bytes),
                       asio::bind_cancellation_slot(cancel->slot(), done));
    } else {
        asio::co_spawn(io, limiter.acquire(bytes), done);
    }
}

}  // namespace

using LimiterWaiters = FakeClock;

TEST_F(LimiterWaiters, UncontendedAcquireDoesNotWait) {
    asio::io_context io;
    Limiter unlimited(std::nullopt, read_fake_clock);
    Limiter generous(1'000'000'000, read_fake_clock);
    advance(1s);
    std::vector<Waiter> waiters(20);
    for (std::size_t i = 0; i < waiters.size(); ++i)
        spawn_acquire(io, i % 2 ? unlimited : generous, 64 * 1024, waiters[i]);
    // The fake clock stands still: a waiter that slept would never be paid.
    run_ready(io);
    for (const Waiter& w : waiters) EXPECT_EQ(w.outcome, AcquireOutcome::Acquired);
}

TEST_F(LimiterWaiters, RateChangeWakesTheSleepers) {
    asio::io_context io;
    Limiter limiter(1000, read_fake_clock);
    Waiter waiter;
    spawn_acquire(io, limiter, 10'000, waiter);  // ten seconds at this rate
    run_ready(io);
    ASSERT_EQ(waiter.outcome, std::nullopt);

    limiter.set_rate(1000);  // unchanged: nobody is woken, though the debt is now paid
    advance(20s);
    run_ready(io);
    EXPECT_EQ(waiter.outcome, std::nullopt);

    limiter.set_rate(1'000'000);
    run_ready(io);
    EXPECT_EQ(waiter.outcome, AcquireOutcome::Acquired);
}

TEST_F(LimiterWaiters, ClearingTheLimitReleasesEveryone) {
    for (std::optional<std::uint64_t> off : no_limit_values) {
        asio::io_context io;
        Limiter limiter(1000, read_fake_clock);
        std::vector<Waiter> waiters(5);
        for (Waiter& w : waiters) spawn_acquire(io, limiter, 100'000, w);
        run_ready(io);
        for (const Waiter& w : waiters) ASSERT_EQ(w.outcome, std::nullopt);
        limiter.set_rate(off);
        run_ready(io);
        for (const Waiter& w : waiters) EXPECT_EQ(w.outcome, AcquireOutcome::Acquired);
    }
}

TEST_F(LimiterWaiters, CancelledWaitEndsAndKeepsTheDebt) {
    asio::io_context io;
    Limiter limiter(1000, read_fake_clock);
    asio::cancellation_signal cancel;
    Waiter waiter;
    spawn_acquire(io, limiter, 10'000, waiter, &cancel);
    run_ready(io);
    ASSERT_EQ(waiter.outcome, std::nullopt);
    cancel.emit(asio::cancellation_type::terminal);
    run_ready(io);
    EXPECT_EQ(waiter.outcome, AcquireOutcome::Cancelled);
    EXPECT_TRUE(waits(delay_after_consume(limiter, 1000), 11s));
}

TEST_F(LimiterWaiters, ChainWaitsOnEachLimiterInTurn) {
    asio::io_context io;
    Limiter own(1000, read_fake_clock);
    Limiter global(1000, read_fake_clock);
    std::optional<bool> passed;
    LimiterChain chain{&own, &global};
    CancellationToken token;
    asio::co_spawn(io, throttle_or_cancel(chain, 5000, token), [&](std::exception_ptr error, bool outcome) {
        if (error) std::rethrow_exception(error);
        passed = outcome;
    });
    run_ready(io);
    own.set_rate(std::nullopt);
    run_ready(io);
    EXPECT_EQ(passed, std::nullopt);  // now owing the global limiter
    global.set_rate(std::nullopt);
    run_ready(io);
    EXPECT_EQ(passed, true);

    own.set_rate(1000);
    global.set_rate(1000);
    chain.give_back(500);
    EXPECT_TRUE(waits(delay_after_consume(own, 2000), 1500ms));
    EXPECT_TRUE(waits(delay_after_consume(global, 2000), 1500ms));
}

// ---- the notification itself ----

namespace {

struct Sleep {
    std::optional<WakeNotification::Wake> wake;
};

void spawn_sleep(asio::io_context& io, WakeNotification& notification,
                 WakeNotification::Armed armed, Clock::duration delay, Sleep& sleep) {
    asio::co_spawn(io, notification.sleep_or_woken(armed, delay),
                   [&sleep](std::exception_ptr error, WakeNotification::Wake wake) {
                       if (error) std::rethrow_exception(error);
                       sleep.wake = wake;
                   });
}

}  // namespace

TEST(WakeNotification, WakesWhatIsArmedAndStoresNothingForLater) {
    asio::io_context io;
    WakeNotification notification;

    // Armed before the notification, asleep only after it: still woken.
    Sleep early;
    WakeNotification::Armed armed = notification.arm();
    notification.notify_waiters();
    spawn_sleep(io, notification, armed, 1h, early);
    run_ready(io);
    EXPECT_EQ(early.wake, WakeNotification::Wake::Woken);

    // Armed after it: the old notification does not count.
    Sleep late;
    spawn_sleep(io, notification, notification.arm(), 1h, late);
    run_ready(io);
    EXPECT_EQ(late.wake, std::nullopt);
    notification.notify_waiters();
    run_ready(io);
    EXPECT_EQ(late.wake, WakeNotification::Wake::Woken);

    Sleep plain;
    spawn_sleep(io, notification, notification.arm(), 1ms, plain);
    io.restart();
    io.run();
    EXPECT_EQ(plain.wake, WakeNotification::Wake::Slept);
}

// ---- real timers and threads ----

TEST(LimiterOnRealTimers, DeliversItsRate) {
    constexpr std::uint64_t rate = 2'000'000;
    constexpr std::uint64_t chunk = 16 * 1024;
    constexpr int tasks = 8;
    constexpr int chunks_per_task = 23;  // about 3 MB: 1.5 s at this rate
    constexpr double bytes = double(chunk) * tasks * chunks_per_task;

    asio::io_context io;
    Limiter limiter(rate);
    auto started = Clock::now();
    std::atomic<int> finished{0};
    for (int t = 0; t < tasks; ++t) {
        asio::co_spawn(
            io,
            [&]() -> asio::awaitable<void> {
                for (int c = 0; c < chunks_per_task; ++c) co_await limiter.acquire(chunk);
            },
            [&](std::exception_ptr error) {
                if (error) std::rethrow_exception(error);
                ++finished;
            });
    }
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { io.run_for(30s); });
    threads.clear();
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    ASSERT_EQ(finished, tasks);
    // The bucket starts empty, so nothing passes faster than the rate; a busy
    // machine may only make the last wake-up late.
    double expected = bytes / rate;
    EXPECT_GE(seconds, expected * 0.99);
    EXPECT_LE(seconds, expected + 1.0);
}

TEST(LimiterOnRealTimers, ClearFromAnotherThreadReleasesSleepersOnAllWorkers) {
    asio::io_context io;
    Limiter limiter(1000);
    std::atomic<int> acquired{0};
    constexpr int tasks = 16;
    for (int t = 0; t < tasks; ++t) {
        asio::co_spawn(io, limiter.acquire(1'000'000),
                       [&](std::exception_ptr error, AcquireOutcome outcome) {
                           if (!error && outcome == AcquireOutcome::Acquired) ++acquired;
                       });
    }
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { io.run_for(30s); });
    std::this_thread::sleep_for(50ms);
    limiter.set_rate(500);
    limiter.set_rate(std::nullopt);
    threads.clear();
    EXPECT_EQ(acquired, tasks);
}
