#pragma once
// When a scheduled queue starts next and which queue wakes the computer
// first: pure steps over local dates and times (a date with a time of day
// to the nanosecond), which the caller reads from the local-time clock.

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "model/records/queue.h"
#include "platform/clock/local_clock.h"

namespace harvel::app {

using LocalTime = std::chrono::local_time<std::chrono::nanoseconds>;

// The first of today and the seven days after it whose weekday flag
// (Sunday first) is set and whose start is strictly later than now.
std::optional<LocalTime> next_enabled_day(std::chrono::sys_days today, LocalTime now,
                                          std::chrono::seconds start_of_day,
                                          const std::array<bool, model::days_in_week>& weekdays);

struct WakeCandidate {
    std::string queue;
    LocalTime wake_at;
    LocalTime next_start;

    bool operator==(const WakeCandidate&) const = default;
};

namespace wake {

// Nothing for a start time out of range, for a once-date that is no date
// or not later than now, and for a weekday schedule with no day set.
std::optional<LocalTime> next_start(const model::Schedule& schedule, LocalTime now);
// A minute before the start while that is still ahead, else the start.
LocalTime minute_before(LocalTime next_start, LocalTime now);
// The queue's wake candidate, when its schedule wakes the computer and
// has a next start.
std::optional<WakeCandidate> candidate(const model::Queue& queue, LocalTime now);

}  // namespace wake

// The best of `best` and the waking queues after it; on equal wake times
// the earlier queue stays.
WakeCandidate earliest_wake(std::span<const model::Queue> queues, LocalTime now, WakeCandidate best);

}  // namespace harvel::app
