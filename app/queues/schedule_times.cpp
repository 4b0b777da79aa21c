/*
 * Turns local seconds into a calendar moment and answers the two questions the schedule tick asks:
 * did a time of day lie between two moments, and does a start apply on the day.
 */
#include "app/queues/schedule_times.h"

#include <chrono>

namespace harvel::app {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t seconds_per_hour = 3'600;
constexpr std::int64_t seconds_per_minute = 60;

// Rounds down, also below zero: -1 second is day -1, second 86399, where plain division would give
// day 0 and a negative second.
std::int64_t floor_div(std::int64_t value, std::int64_t by) {
    const std::int64_t q = value / by;
    return (value % by != 0 && (value < 0) != (by < 0)) ? q - 1 : q;
}

}  // namespace

LocalMoment local_moment(std::int64_t local_secs) {
    using namespace std::chrono;
    const std::int64_t days = floor_div(local_secs, seconds_per_day);
    const sys_days date{std::chrono::days{days}};
    const year_month_day ymd{date};
    return LocalMoment{
        .day_number = days,
        .second_of_day = local_secs - days * seconds_per_day,
        .year = static_cast<int>(ymd.year()),
        .month = static_cast<unsigned>(ymd.month()),
        .day = static_cast<unsigned>(ymd.day()),
        .weekday = weekday{date}.c_encoding(),
    };
}

std::int64_t seconds_of(const model::TimeOfDay& time) {
    return std::int64_t{time[0]} * seconds_per_hour + std::int64_t{time[1]} * seconds_per_minute;
}

bool time_passed(const LocalMoment& prev, const LocalMoment& now, std::int64_t at) {
    const std::int64_t before = prev.second_of_day;
    const std::int64_t after = now.second_of_day;
    if (before < at && after >= at) return true;
    // From 23:59:50 to 00:00:10 `after` is smaller than `before` and the day differs, so 00:00
    // passes by `after >= at` and 23:59:55 by `before < at`.
    return after < before && now.day_number != prev.day_number && (after >= at || before < at);
}

bool start_applies_on(const model::Schedule& schedule, const LocalMoment& today) {
    if (schedule.once) {
        const auto& [year, month, day] = *schedule.once;
        return year == today.year && month == today.month && day == today.day;
    }
    return schedule.days[today.weekday];
}

}  // namespace harvel::app
