// Next starts across weekdays and at the exact start time, and the choice
// of the earliest wake among queues.

#include "app/helpers/next_start.h"

#include <gtest/gtest.h>

#include <vector>

namespace harvel::app {
namespace {

namespace chrono = std::chrono;
using namespace std::chrono_literals;

// 2024-01-01 was a Monday.
constexpr chrono::sys_days monday{chrono::year(2024) / 1 / 1};

// Counts in nanoseconds from the day's midnight, fine enough for the case one nanosecond before
// the start.
LocalTime at(chrono::sys_days day, chrono::nanoseconds time) {
    return LocalTime(chrono::nanoseconds(day.time_since_epoch()) + time);
}

// Index 0 is Sunday, so Monday is index 1.
constexpr std::array<bool, 7> mondays_only{false, true, false, false, false, false, false};
constexpr std::array<bool, 7> every_day{true, true, true, true, true, true, true};
constexpr std::array<bool, 7> no_day{};

TEST(NextStart, FindsTheNextEnabledDayStrictlyAfterNow) {
    struct Case {
        const char* what;
        LocalTime now;
        std::array<bool, 7> days;
        std::optional<LocalTime> expected;
    };
    // The start is 08:00 in each case. At exactly 08:00 today no longer counts, and with Mondays
    // alone the search must reach the same weekday seven days on. From Monday, the Sunday flag is
    // met six days later.
    const std::vector<Case> cases{
        {"later today", at(monday, 7h), mondays_only, at(monday, 8h)},
        {"passed today: a week later", at(monday, 9h), mondays_only, at(monday + chrono::days(7), 8h)},
        {"exactly now: tomorrow", at(monday, 8h), every_day, at(monday + chrono::days(1), 8h)},
        {"a nanosecond before", at(monday, 8h - 1ns), every_day, at(monday, 8h)},
        {"Sunday is the first flag", at(monday, 9h),
         {true, false, false, false, false, false, false}, at(monday + chrono::days(6), 8h)},
        {"no day set", at(monday, 7h), no_day, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_enabled_day(monday, c.now, 8h, c.days), c.expected) << c.what;
    }
}

model::Schedule schedule_at(model::TimeOfDay start, std::array<bool, 7> days = every_day) {
    model::Schedule schedule;
    schedule.start_at = start;
    schedule.days = days;
    // Set here because a queue with wake off is passed over when the earliest wake is chosen.
    schedule.wake = true;
    return schedule;
}

TEST(NextStart, ReadsTheScheduleAndItsOnceDate) {
    model::Schedule once = schedule_at({8, 0, 0});
    // All weekdays stay enabled, yet the expected start is Wednesday the 3rd and not today: a once
    // date takes the place of the weekdays.
    once.once = model::OnceDate{2024, 1, 3};
    model::Schedule passed = once;
    passed.once = model::OnceDate{2023, 12, 31};
    model::Schedule no_date = once;
    // February 30 gives no start at all; it doesn't roll over into March.
    no_date.once = model::OnceDate{2024, 2, 30};
    struct Case {
        const char* what;
        model::Schedule schedule;
        std::optional<LocalTime> expected;
    };
    // A start time out of range, such as hour 24 or second 60, gives no start and isn't carried
    // over into the next day or minute.
    const std::vector<Case> cases{
        {"weekdays", schedule_at({8, 30, 15}), at(monday, 8h + 30min + 15s)},
        {"once ahead", once, at(monday + chrono::days(2), 8h)},
        {"once passed", passed, std::nullopt},
        {"once on no real date", no_date, std::nullopt},
        {"hour out of range", schedule_at({24, 0, 0}), std::nullopt},
        {"second out of range", schedule_at({8, 0, 60}), std::nullopt},
        {"no start time", model::Schedule{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(wake::next_start(c.schedule, at(monday, 7h)), c.expected) << c.what;
}

TEST(EarliestWake, AMinuteAheadAndTheFirstOfEqualTimes) {
    const LocalTime now = at(monday, 7h + 59min + 30s);
    // At 07:59:30 the minute before 08:00 has already passed, so the wake falls on the start
    // itself. For 09:00 there is time, and it becomes 08:59.
    EXPECT_EQ(wake::minute_before(at(monday, 8h), now), at(monday, 8h));
    EXPECT_EQ(wake::minute_before(at(monday, 9h), now), at(monday, 8h + 59min));

    auto queue = [](std::string name, model::Schedule schedule) {
        model::Queue made = model::Queue::create(std::move(name), false);
        made.schedule = schedule;
        return made;
    };
    model::Schedule sleeper = schedule_at({8, 10, 0});
    // At 08:10 this queue would come before the winner, so it shows that wake being off rules a
    // queue out.
    sleeper.wake = false;
    const std::vector<model::Queue> queues{
        queue("later", schedule_at({9, 0, 0})),      queue("no wake", sleeper),
        queue("no day", schedule_at({8, 5, 0}, no_day)), queue("first", schedule_at({8, 20, 0})),
        queue("same", schedule_at({8, 20, 0})),
    };
    // The dereference needs a candidate, which this queue gives: its wake is on and its start is
    // still ahead.
    const WakeCandidate start = *wake::candidate(queues[0], now);
    EXPECT_EQ(start.wake_at, at(monday, 8h + 59min));
    // The first queue's candidate goes in as the best so far, and only the others are searched.
    // The start at 08:20 beats its 09:00; "same" has an equal time and doesn't replace "first", so
    // on a tie the earlier queue in the list wins.
    const WakeCandidate best = earliest_wake(std::span(queues).subspan(1), now, start);
    EXPECT_EQ(best.queue, "first");
    EXPECT_EQ(best.wake_at, at(monday, 8h + 19min));
    EXPECT_EQ(best.next_start, at(monday, 8h + 20min));
}

}  // namespace
}  // namespace harvel::app
