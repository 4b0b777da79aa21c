// The freeze watchdog's rules on given clocks: when a frame part counts as
// frozen, once per part; the wake and the start with the session and
// their grace; what the Freeze carries.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/crash/freeze_watchdog.h"

namespace harvel::app {
namespace {

// Ticks every 500 ms from `from` (exclusive) to `to`, then at `to` itself,
// with the frame part started at `part_start` (none before it); the
// uptime of each reported Freeze with its seconds.
struct Report {
    std::uint64_t at;
    std::uint64_t seconds;
    bool operator==(const Report&) const = default;
};

std::vector<Report> run(FreezeJudge& watch, std::uint64_t from, std::uint64_t to, std::uint64_t part_start) {
    std::vector<Report> reports;
    auto tick = [&](std::uint64_t at) {
        const std::uint64_t stamp = at >= part_start ? part_start + 1 : 0;
        if (auto freeze = watch.tick({at, 1'000'000 + at, stamp, true, 16})) reports.push_back({at, freeze->seconds});
    };
    for (std::uint64_t at = from + 500; at < to; at += 500) tick(at);
    tick(to);
    return reports;
}

FreezeJudge plain_watch(bool with_session, std::uint64_t start = 0) {
    return FreezeJudge(with_session, start, 1'000'000 + start, 7, [] { return ThreadUsage{1, 100, 10}; });
}

TEST(FreezeWatchdog, EightSecondsIntoAFramePartIsAFreezeReportedOnce) {
    auto watch = plain_watch(false);
    EXPECT_TRUE(run(watch, 0, 8'999, 1'000).empty());  // 7,999 ms
    EXPECT_EQ(run(watch, 8'999, 9'000, 1'000), (std::vector<Report>{{9'000, 8}}));
    EXPECT_TRUE(run(watch, 9'000, 20'000, 1'000).empty());
}

TEST(FreezeWatchdog, AStepOfMoreThanThreeSecondsIsAWake) {
    struct Case {
        std::uint64_t step;
        bool wake;
    };
    for (const Case& c : {Case{3'000, false}, Case{3'001, true}}) {
        FreezeJudge by_uptime(false, 0, 0, 0, [] { return ThreadUsage{}; });
        (void)by_uptime.tick({c.step, 0, 0, false, 0});
        EXPECT_EQ(by_uptime.reason() == crash::GraceReason::Woke, c.wake) << c.step;
        FreezeJudge by_wall(false, 0, 0, 0, [] { return ThreadUsage{}; });
        (void)by_wall.tick({500, c.step, 0, false, 0});
        EXPECT_EQ(by_wall.reason() == crash::GraceReason::Woke, c.wake) << c.step;
    }
}

TEST(FreezeWatchdog, AfterAStartWithTheSessionAFreezeWaits188Seconds) {
    auto watch = plain_watch(true);
    EXPECT_EQ(run(watch, 0, 188'000, 10'000), (std::vector<Report>{{188'000, 178}}));
}

TEST(FreezeWatchdog, AfterAWakeAStuckPartIsReported68SecondsAfterTheTickThatNoticed) {
    auto watch = plain_watch(false);
    EXPECT_TRUE(run(watch, 0, 5'000, 1'000).empty());
    // The machine slept 20 s: the tick at 25 s notices the wake.
    EXPECT_TRUE(run(watch, 24'500, 25'000, 1'000).empty());
    EXPECT_EQ(watch.reason(), crash::GraceReason::Woke);
    const auto reports = run(watch, 25'000, 100'000, 1'000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at, 25'000u + 68'000u);
}

TEST(FreezeWatchdog, TheFreezeCarriesWhatTheWindowThreadDid) {
    std::uint64_t cpu = 1'000;
    FreezeJudge watch(false, 0, 0, 42, [&cpu] {
        const ThreadUsage usage{1, 5, cpu};
        cpu += 3;
        return usage;
    });
    std::optional<crash::Freeze> freeze;
    for (std::uint64_t at = 500; at <= 8'000 && !freeze; at += 500) freeze = watch.tick({at, at, 1, false, 3});
    ASSERT_TRUE(freeze);
    EXPECT_EQ(freeze->ui_thread, 42u);
    EXPECT_EQ(freeze->step, "asking whether a screen reader listens");
    ASSERT_TRUE(freeze->busy);
    EXPECT_EQ(freeze->busy->wall_ms, 7'500u);
    EXPECT_EQ(freeze->busy->cpu_ms, 3u);
    EXPECT_EQ(freeze->busy->faults, std::optional<std::uint64_t>(0));
}

TEST(FreezeWatchdog, WithoutTheWindowThreadThereIsNoBusy) {
    FreezeJudge watch(false, 0, 0, 0, [] { return ThreadUsage{1, 0, 0}; });
    std::optional<crash::Freeze> freeze;
    for (std::uint64_t at = 500; at <= 8'500 && !freeze; at += 500) freeze = watch.tick({at, at, 1, false, 200});
    ASSERT_TRUE(freeze);
    EXPECT_EQ(freeze->ui_thread, 0u);
    EXPECT_FALSE(freeze->busy);
    EXPECT_EQ(freeze->step, "the start of the frame");
}

}  // namespace
}  // namespace harvel::app
