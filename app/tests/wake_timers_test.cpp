// The wake alarm each frame wants, on clocks the test moves, over a timer
// and an availability of the test's own: which queue, which instant, when
// it is sent again, what cancels it, and which lines it logs. The local
// times in the zone's gaps and repeats use the system's own zone rules.

#include "app/wake/wake_timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/tests/app_rig.h"
#include "platform/tests/scoped_environment.h"

namespace harvel::app::wake {
namespace {

namespace chrono = std::chrono;
using namespace std::chrono_literals;
using platform::WakeAvailability;
using platform::clock::Resolution;

// 2024-01-01 was a Monday.
constexpr chrono::sys_days monday{chrono::year(2024) / 1 / 1};

// Takes nanoseconds so that a test can stand a fraction of a second past a start.
LocalTime at(chrono::sys_days day, chrono::nanoseconds time) {
    return LocalTime(chrono::nanoseconds(day.time_since_epoch()) + time);
}

// Reads the day and time as UTC, which agrees with `at` only under `utc_zone`.
std::int64_t unix_at(chrono::sys_days day, chrono::seconds time) {
    return (chrono::sys_seconds(day) + time).time_since_epoch().count();
}

// Wakes on all seven days unless told otherwise, so the next start is today's or tomorrow's.
model::Queue waking(std::string name, model::TimeOfDay start, std::array<bool, 7> days = {
                                                                  true, true, true, true, true, true, true}) {
    model::Queue queue = model::Queue::create(std::move(name), false);
    queue.schedule.start_at = start;
    queue.schedule.days = days;
    queue.schedule.wake = true;
    return queue;
}

// A zone at UTC+0: every local time is one instant.
ClockAnswer utc_zone(const platform::clock::LocalKey& key) {
    // Day 1 at 01:00 gives 86,400 + 3,600 = 90,000.
    return Resolution{.kind = Resolution::Kind::Unique, .earlier = key.days * 86'400 + key.seconds, .later = 0};
}

class WakeTimersTest : public ::testing::Test {
protected:
    WakeTimersTest() {
        // Records each call before it may fail, so `sent` counts attempts, not successes. An entry
        // without a value is a cancel.
        timers.set_timer = [this](const std::optional<platform::WakeAt>& wake) -> std::expected<void, std::string> {
            sent.push_back(wake);
            if (error) return std::unexpected(*error);
            return {};
        };
        timers.availability = [this] { return availability; };
    }
    // Runs one frame at the given local time. The steady clock does not follow it: a test that
    // wants time to pass moves `steady` itself as well.
    void frame(const std::vector<model::Queue>& queues, LocalTime local, ResolveLocal resolve = utc_zone) {
        const WakeNow now{.local = local, .steady = steady, .utc = UtcTime(local.time_since_epoch())};
        schedule_timers(timers, queues, now, resolve);
    }

    WakeTimers timers;
    std::vector<std::optional<platform::WakeAt>> sent;
    std::optional<std::string> error;
    WakeAvailability availability = WakeAvailability::Allowed;
    Instant steady = Instant{} + 24h;
    test::LogLines lines{"harvel::wake"};
};

TEST_F(WakeTimersTest, TheEarliestWakingQueueAMinuteBeforeItsStart) {
    struct Case {
        const char* what;
        std::vector<model::Queue> queues;
        LocalTime now;
        platform::WakeAt wake;
    };
    // Index 1 is Monday, as the expected wake on 8 January shows.
    constexpr std::array<bool, 7> mondays{false, true, false, false, false, false, false};
    // In the first case today's start is 400 ms gone, so the next one is a week away. In the
    // second, a minute before 08:00:30 would be 07:59:30, already past at 08:00, so the wake falls
    // on the start itself.
    const Case cases[] = {
        {"Monday 07:00 just after it began: next Monday at 06:59",
         {waking("Mondays", {7, 0, 0}, mondays)},
         at(monday, 7h + 400ms),
         {unix_at(monday + chrono::days(7), 6h + 59min), "Mondays"}},
        {"a start 30 s ahead: the start itself",
         {waking("Soon", {8, 0, 30})},
         at(monday, 8h),
         {unix_at(monday, 8h + 30s), "Soon"}},
        {"two alike: the first in the list",
         {waking("First", {9, 0, 0}), waking("Second", {9, 0, 0})},
         at(monday, 8h),
         {unix_at(monday, 8h + 59min), "First"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left in the fixture and the timers, so that each case is
        // judged as a first computation with exactly one send.
        WakeTimersTest::sent.clear();
        timers.wake.reset();
        timers.last_computed.reset();
        timers.armed = false;
        frame(c.queues, c.now);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0]);
        EXPECT_EQ(sent[0]->unix_seconds, c.wake.unix_seconds);
        EXPECT_EQ(sent[0]->queue, c.wake.queue);
        EXPECT_TRUE(timers.armed);
    }
    EXPECT_EQ(lines.count("wake: the computer wakes at 2024-01-08 06:59:00 UTC for the queue Mondays"), 1u);
}

TEST_F(WakeTimersTest, AnUnchangedWakeIsSentAgainAboutOnceAMinute) {
    const std::vector<model::Queue> queues{waking("Night", {23, 0, 0})};
    frame(queues, at(monday, 8h));
    // Whether the last send is recent is probed at 30 s, at 60 s exactly and at 60.001 s of steady
    // time; only the last sends again. The log line is tied to a change of the wake, so the second
    // send adds none.
    steady += 30s;
    frame(queues, at(monday, 8h + 30s));
    EXPECT_EQ(sent.size(), 1u);
    steady += 30s;  // 60.000 s is still recent
    frame(queues, at(monday, 8h + 60s));
    EXPECT_EQ(sent.size(), 1u);
    steady += 1ms;
    frame(queues, at(monday, 8h + 61s));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(lines.count("wake: the computer wakes at"), 1u);
}

TEST_F(WakeTimersTest, APastOnceCancelsTheArmedTimer) {
    std::vector<model::Queue> queues{waking("Once", {9, 0, 0})};
    frame(queues, at(monday, 8h));
    ASSERT_TRUE(timers.armed);
    // A one-time date on the day before leaves the queue with no start to come, though its daily
    // schedule would still have one at 09:00.
    queues[0].schedule.once = model::OnceDate{2023, 12, 31};
    steady += 1s;
    frame(queues, at(monday, 8h + 1s));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::nullopt);
    EXPECT_FALSE(timers.armed);
    EXPECT_EQ(lines.count("wake: no wake set"), 1u);
    // Nothing armed and nothing wanted: nothing more is sent.
    steady += 2min;
    // Two minutes is beyond the interval after which an armed wake is sent again, so the silence
    // here comes from having nothing armed.
    frame(queues, at(monday, 8h + 2min));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(WakeTimersTest, NoAlarmCancelsWithoutALine) {
    const std::vector<model::Queue> queues{waking("Night", {23, 0, 0})};
    frame(queues, at(monday, 8h));
    ASSERT_TRUE(timers.armed);
    // The queue still wants its wake; only the availability changed. The armed timer must be
    // cancelled all the same, but neither as "no wake set" nor as an error.
    availability = WakeAvailability::NoAlarm;
    steady += 2min;
    frame(queues, at(monday, 8h + 2min));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::nullopt);
    EXPECT_FALSE(timers.armed);
    EXPECT_EQ(lines.count("wake: no wake set"), 0u);
    EXPECT_EQ(lines.count("wake: could not"), 0u);
}

TEST_F(WakeTimersTest, TheSameErrorIsLoggedOnce) {
    const std::vector<model::Queue> queues{waking("Night", {23, 0, 0})};
    // The error stays set, so both frames try and fail. A failed attempt leaves the timer unarmed,
    // and the second one is made but not logged again.
    error = "timerfd_settime failed (Operation not permitted)";
    frame(queues, at(monday, 8h));
    steady += 2min;
    frame(queues, at(monday, 8h + 2min));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_FALSE(timers.armed);
    EXPECT_EQ(lines.count("wake: could not set the wake: timerfd_settime failed (Operation not permitted)"), 1u);
}

TEST_F(WakeTimersTest, NothingChangesUntilTheClockAnswers) {
    const std::vector<model::Queue> queues{waking("Night", {23, 0, 0})};
    // Two ways to have no answer: the local time itself is missing, or it is known but the zone
    // lookup returns nothing. Neither may send, cancel or count as a computation.
    schedule_timers(timers, queues, WakeNow{.local = std::nullopt, .steady = steady, .utc = {}}, utc_zone);
    frame(queues, at(monday, 8h), [](const platform::clock::LocalKey&) { return ClockAnswer(); });
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(timers.last_computed);
}

// Under the zone's own rules: the skipped hour's time is the hour after,
// a repeated hour's its first instant.
TEST(WakeLocalToUtc, GapsAndRepeatsUnderBerlinTime) {
    platform::test::ScopedEnvironment environment;
    // Has to be set before the first lookup, since `system_resolve` goes by the process's zone.
    environment.set("TZ", "Europe/Berlin");
    const ResolveLocal system = [](const platform::clock::LocalKey& key) {
        return ClockAnswer(platform::clock::system_resolve(key));
    };
    const auto utc_of = [&](chrono::sys_days day, chrono::seconds time) {
        // The result has two layers, and either may be empty; both are opened here so that the
        // expectations compare plain instants.
        const auto answer = local_to_utc(at(day, time), system);
        return answer && *answer ? std::optional<UtcTime>(**answer) : std::nullopt;
    };
    // In spring the clocks jump from 02:00 to 03:00, so 02:30 is taken as 03:30 at UTC+2, which is
    // 01:30 UTC. In autumn 02:30 comes twice, at 00:30 and 01:30 UTC, and the first is wanted.
    constexpr chrono::sys_days spring{chrono::year(2025) / 3 / 30};
    constexpr chrono::sys_days autumn{chrono::year(2025) / 10 / 26};
    // 03:30 summer time (UTC+2).
    EXPECT_EQ(utc_of(spring, 2h + 30min), UtcTime(chrono::sys_seconds(spring) + 1h + 30min));
    // The first 02:30, still summer time.
    EXPECT_EQ(utc_of(autumn, 2h + 30min), UtcTime(chrono::sys_seconds(autumn) + 30min));
    // By noon the change is over and the offset is UTC+1, so 12:00 is 11:00 UTC.
    EXPECT_EQ(utc_of(autumn, 12h), UtcTime(chrono::sys_seconds(autumn) + 11h));
}

}  // namespace
}  // namespace harvel::app::wake
