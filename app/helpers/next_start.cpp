/*
 * Works out when a queue's schedule next starts and which queue needs the earliest wake-up. A
 * start is a day plus seconds since its midnight, with no time zone conversion in the sum.
 * next_start finds the time for one schedule, candidate moves it a minute ahead for waking, and
 * earliest_wake keeps the smallest result.
 */
#include "app/helpers/next_start.h"

namespace harvel::app {
namespace {

namespace chrono = std::chrono;

constexpr std::uint8_t hours_per_day = 24;
constexpr std::uint8_t minutes_per_hour = 60;
constexpr std::uint8_t last_second = 59;
// d = 7 lets a schedule of today's weekday alone run a week later once
// today's start has passed.
constexpr int days_searched = 8;

LocalTime at_day(chrono::sys_days day, chrono::seconds start_of_day) {
    return LocalTime(chrono::nanoseconds(day.time_since_epoch() + start_of_day));
}

std::optional<chrono::seconds> start_of_day(const model::Schedule& schedule) {
    if (!schedule.start_at) return std::nullopt;
    const auto [hour, minute, second] = *schedule.start_at;
    // A time outside 00:00:00 to 23:59:59 counts as no start at all, so it cannot spill into the
    // next day.
    if (hour >= hours_per_day || minute >= minutes_per_hour || second > last_second) return std::nullopt;
    return chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
}

}  // namespace

std::optional<LocalTime> next_enabled_day(chrono::sys_days today, LocalTime now, chrono::seconds start_of_day,
                                          const std::array<bool, model::days_in_week>& weekdays) {
    for (int d = 0; d < days_searched; ++d) {
        const chrono::sys_days day = today + chrono::days(d);
        const LocalTime candidate = at_day(day, start_of_day);
        // A start exactly at `now` counts as passed. c_encoding numbers Sunday as 0, so the array
        // must begin with Sunday; with no day enabled the search ends empty.
        if (candidate > now && weekdays[chrono::weekday(day).c_encoding()]) return candidate;
    }
    return std::nullopt;
}

namespace wake {

std::optional<LocalTime> next_start(const model::Schedule& schedule, LocalTime now) {
    const std::optional<chrono::seconds> start = start_of_day(schedule);
    if (!start) return std::nullopt;
    // A one-time date replaces the weekdays entirely: once it has passed, there is no next start,
    // even if days are enabled.
    if (schedule.once) {
        const auto [year, month, day] = *schedule.once;
        const chrono::year_month_day date{chrono::year(year), chrono::month(month), chrono::day(day)};
        // Conversion to sys_days would accept 30 February and land in March, so an impossible date
        // is refused first.
        if (!date.ok()) return std::nullopt;
        const LocalTime once = at_day(chrono::sys_days(date), *start);
        return once > now ? std::optional(once) : std::nullopt;
    }
    const chrono::sys_days today(chrono::floor<chrono::days>(now.time_since_epoch()));
    return next_enabled_day(today, now, *start, schedule.days);
}

LocalTime minute_before(LocalTime next_start, LocalTime now) {
    const LocalTime minute_earlier = next_start - chrono::minutes(1);
    // For a start at 09:00:00, now 08:50:00 gives 08:59:00; now 08:59:30 gives 09:00:00, since the
    // minute before has already gone.
    return minute_earlier > now ? minute_earlier : next_start;
}

std::optional<WakeCandidate> candidate(const model::Queue& queue, LocalTime now) {
    if (!queue.schedule.wake) return std::nullopt;
    const std::optional<LocalTime> start = next_start(queue.schedule, now);
    if (!start) return std::nullopt;
    return WakeCandidate{queue.name, minute_before(*start, now), *start};
}

}  // namespace wake

WakeCandidate earliest_wake(std::span<const model::Queue> queues, LocalTime now, WakeCandidate best) {
    for (const model::Queue& queue : queues) {
        std::optional<WakeCandidate> next = wake::candidate(queue, now);
        // Wake times are compared, not starts. At 08:59:30, a start at 09:00:40 wakes at 08:59:40
        // and beats one at 09:00:00, which wakes at its start. On a tie the earlier holder stays,
        // and `best` comes back unchanged if nothing is sooner.
        if (next && next->wake_at < best.wake_at) best = std::move(*next);
    }
    return best;
}

}  // namespace harvel::app
