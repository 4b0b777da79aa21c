// The local-time clock with an injected time and zone: when it recomputes,
// how a stale reader wakes it, the cache's bounds and the unusable offsets;
// then the real zone rules in a process of its own across a DST change.

#include "platform/clock/local_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/detail/clock_requests.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::platform::clock {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 2024-05-01T12:00:00Z, a whole hour.
constexpr std::int64_t noon = 1'714'564'800;

struct FakeWorld {
    std::shared_ptr<std::atomic<std::int64_t>> now_ms = std::make_shared<std::atomic<std::int64_t>>(noon * 1000);
    std::shared_ptr<std::atomic<std::int32_t>> offset = std::make_shared<std::atomic<std::int32_t>>(7200);
    std::shared_ptr<std::atomic<int>> offset_asks = std::make_shared<std::atomic<int>>(0);

    TimeSource time() const {
        return [now = now_ms] { return system_clock::time_point(milliseconds(now->load())); };
    }
    TimeZoneServices zone() const {
        return {.offset_at = [offset = offset, asks = offset_asks](std::int64_t) {
                    ++*asks;
                    return offset->load();
                },
                .resolve = [](const LocalKey& key) {
                    return Resolution{.kind = Resolution::Kind::Unique, .earlier = key.days, .later = key.days};
                }};
    }
    void set_time(std::int64_t unix_seconds, std::int64_t extra_ms = 0) {
        now_ms->store(unix_seconds * 1000 + extra_ms);
    }
};

system_clock::time_point at_ms(std::int64_t ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(ClockCycle, TheThreadWakesTwentyMillisecondsIntoEachMinute) {
    struct Case {
        std::int64_t ms_into_minute;
        milliseconds wait;
    };
    const Case cases[] = {{0, 60'020ms}, {20, 60'000ms}, {59'999, 21ms}, {30'000, 30'020ms}};
    for (const Case& c : cases)
        EXPECT_EQ(wait_for_next_minute(at_ms(noon * 1000 + c.ms_into_minute)), c.wait) << c.ms_into_minute;
    EXPECT_EQ(minute_of(at_ms(-1)), -1);  // before 1970 the minute rounds down
}

TEST(ClockCycle, OffsetIsAskedOncePerMinuteAndAddedToUtc) {
    FakeWorld world;
    const auto clock = LocalClock::create(world.time());
    EXPECT_FALSE(clock->now_local_if_known());
    EXPECT_EQ(clock->now_local().hour, 12);  // UTC until the first cycle

    clock->handle_minute(noon / 60, noon, world.zone());
    clock->handle_minute(noon / 60, noon, world.zone());
    EXPECT_EQ(*world.offset_asks, 1);
    ASSERT_TRUE(clock->now_local_if_known());
    EXPECT_EQ(clock->now_local().hour, 14);
    EXPECT_EQ(clock->from_unix_local(0)->hour, 2);
}

TEST(ClockCycle, OffsetsBeyondADayReadAsZero) {
    struct Case {
        std::int32_t stored;
        std::int32_t read;
    };
    const Case cases[] = {{86'399, 86'399}, {-86'399, -86'399}, {86'400, 0}, {-86'400, 0}, {-3600, -3600}};
    for (const Case& c : cases) {
        FakeWorld world;
        world.offset->store(c.stored);
        const auto clock = LocalClock::create(world.time());
        clock->handle_minute(noon / 60, noon, world.zone());
        EXPECT_EQ(clock->offset(), c.read) << c.stored;
    }
}

TEST(ClockCycle, AStaleReaderNudgesTheThreadOnce) {
    FakeWorld world;
    const auto clock = LocalClock::create(world.time());
    clock->handle_minute(noon / 60, noon, world.zone());
    clock->now_local();
    EXPECT_TRUE(clock->requests()->pending().empty());

    world.set_time(noon + 3 * 60);  // the computer slept through minutes
    clock->now_local();
    clock->now_local();
    clock->from_unix_local(noon);
    EXPECT_EQ(clock->requests()->pending().size(), 1u);

    clock->handle_minute(noon / 60 + 3, noon + 180, world.zone());
    world.set_time(noon + 4 * 60);
    clock->now_local();
    EXPECT_EQ(clock->requests()->pending().size(), 2u);  // the thread caught up: a new nudge
}

TEST(ClockCache, ResolutionsAreAskedOnceAndTheCacheStartsAgainWhenFull) {
    FakeWorld world;
    const auto clock = LocalClock::create(world.time());
    clock->handle_minute(noon / 60 + 1, noon + 60, world.zone());  // not a whole hour
    const LocalKey first{.days = 1, .seconds = 0, .nanoseconds = 0};
    EXPECT_FALSE(clock->resolve_local(first));
    EXPECT_FALSE(clock->resolve_local(first));
    EXPECT_EQ(clock->requests()->pending().size(), 1u);  // the second call does not ask again
    clock->store_resolution(first, world.zone().resolve(first));
    EXPECT_EQ(clock->resolve_local(first)->earlier, 1);

    for (std::int64_t day = 2; day <= static_cast<std::int64_t>(cache_limit); ++day) {
        const LocalKey key{.days = day, .seconds = 0, .nanoseconds = 0};
        clock->resolve_local(key);
        clock->store_resolution(key, world.zone().resolve(key));
    }
    ASSERT_TRUE(clock->resolve_local(first));  // 256 entries: still there
    clock->resolve_local(LocalKey{.days = 9999, .seconds = 0, .nanoseconds = 0});  // the 257th
    EXPECT_FALSE(clock->resolve_local(first));
}

TEST(ClockCache, AnOffsetChangeOrAWholeHourEmptiesIt) {
    FakeWorld world;
    const auto clock = LocalClock::create(world.time());
    const LocalKey key{.days = 5, .seconds = 0, .nanoseconds = 0};
    const auto cached = [&] {
        clock->resolve_local(key);
        clock->store_resolution(key, world.zone().resolve(key));
    };
    clock->handle_minute(noon / 60 + 1, noon + 60, world.zone());
    cached();
    clock->handle_minute(noon / 60 + 2, noon + 120, world.zone());
    EXPECT_TRUE(clock->resolve_local(key));  // same offset, not an hour: kept

    world.offset->store(3600);
    clock->handle_minute(noon / 60 + 3, noon + 180, world.zone());
    EXPECT_FALSE(clock->resolve_local(key));

    cached();
    clock->handle_minute(noon / 60 + 60, noon + 3600, world.zone());
    EXPECT_FALSE(clock->resolve_local(key));
}

TEST(ClockThread, ANudgeOrARequestIsAnsweredByTheThread) {
    FakeWorld world;
    const auto clock = start(world.zone(), world.time());
    const auto answered = [](auto&& done) {
        for (int poll = 0; poll < 3000 && !done(); ++poll) std::this_thread::sleep_for(10ms);
        return done();
    };
    ASSERT_TRUE(answered([&] { return clock->now_local_if_known().has_value(); }));
    const LocalKey key{.days = 42, .seconds = 0, .nanoseconds = 0};
    clock->resolve_local(key);
    ASSERT_TRUE(answered([&] { return clock->resolve_local(key).has_value(); }));
    EXPECT_EQ(clock->resolve_local(key)->earlier, 42);

    world.offset->store(-3600);
    world.set_time(noon + 600);
    clock->now_local();  // the minute is stale: the thread recomputes at once
    ASSERT_TRUE(answered([&] { return clock->minute() == (noon + 600) / 60; }));
    EXPECT_EQ(clock->offset(), -3600);
}

TEST(ClockThread, WithoutAThreadTimesAreUtcAfterOneWarning) {
    FakeWorld world;
    ::testing::internal::CaptureStderr();
    const auto clock = start(world.zone(), world.time(), [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("clock: no thread for the local time ("), std::string::npos) << warned;
    EXPECT_NE(warned.find("); UTC shown"), std::string::npos) << warned;
    EXPECT_EQ(clock->now_local().hour, 12);
    EXPECT_FALSE(clock->resolve_local(LocalKey{.days = 1, .seconds = 0, .nanoseconds = 0}));
    EXPECT_EQ(*world.offset_asks, 0);
}

struct ProbeLines {
    std::optional<int> exit;
    std::string output;
};

ProbeLines run_clock_probe(std::vector<std::string> args) {
    testing::TempFolder temp;
    const auto output = temp.path() / "probe.out";
    args.insert(args.begin(), HARVEL_CLOCK_PROBE);
    auto child = testing::ChildProcess::spawn(std::move(args), output);
    if (!child) return {std::nullopt, child.error()};
    const auto exit = child->wait_for_exit(120s);
    return {exit, testing::read_file(output)};
}

TEST(ClockZone, NewYorkAcrossItsDaylightSavingChanges) {
    const auto run = run_clock_probe({"America/New_York", "2024-07-01T12:00", "2024-03-10T02:30",
                                      "2024-11-03T01:30", "2024-01-15T08:00"});
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("offset -1"), std::string::npos) << run.output;  // -14400 or -18000
    EXPECT_NE(run.output.find("2024-07-01T12:00 unique 1719849600\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2024-03-10T02:30 skipped\n"), std::string::npos) << run.output;
    // 01:30 happens twice: first in summer time (05:30Z), then in standard time.
    EXPECT_NE(run.output.find("2024-11-03T01:30 ambiguous 1730611800 1730615400\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("2024-01-15T08:00 unique 1705323600\n"), std::string::npos) << run.output;
}

TEST(ClockZone, UtcHasOneAnswerForEveryTime) {
    const auto run = run_clock_probe({"UTC", "2024-03-10T02:30", "2024-11-03T01:30"});
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("offset 0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2024-03-10T02:30 unique 1710037800\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2024-11-03T01:30 unique 1730597400\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace harvel::platform::clock
