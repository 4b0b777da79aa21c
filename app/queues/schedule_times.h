#pragma once
// The clock side of queue schedules: a local time read as its date,
// weekday and second of the day, and whether a start or stop time lay
// between two ticks, midnight included.

#include <cstdint>

#include "model/records/queue.h"

namespace harvel::app {

struct LocalMoment {
    std::int64_t day_number = 0;  // days since 1970-01-01
    std::int64_t second_of_day = 0;
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    unsigned weekday = 0;  // Sunday 0
};

// `local_secs`: seconds since 1970-01-01 00:00 local time.
LocalMoment local_moment(std::int64_t local_secs);

// A schedule's time of day in seconds after midnight (its seconds byte
// is not counted: schedules are set to the minute).
std::int64_t seconds_of(const model::TimeOfDay& time);

// Whether the time of day `at` came between two ticks: it lies in
// (prev, now], or midnight came between them and `at` lay after prev or
// at/before now. A clock put back within the same day (the end of summer
// time) brings back no time that already passed.
bool time_passed(const LocalMoment& prev, const LocalMoment& now, std::int64_t at);

// Whether a start time applies today: on the `once` date alone when one is
// set, else on the weekdays set.
bool start_applies_on(const model::Schedule& schedule, const LocalMoment& today);

}  // namespace harvel::app
