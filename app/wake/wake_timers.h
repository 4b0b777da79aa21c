#pragma once
// The wake alarm wanted this frame: one minute before the earliest start
// of a queue that wakes the computer (the start itself when that minute is
// already past), turned into UTC through the local-time clock and handed
// to the "qrv-wake" thread when it changes, else about once a minute until
// its time has passed. Each distinct error is logged once.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/helpers/next_start.h"
#include "model/records/queue.h"
#include "platform/clock/time_zone.h"
#include "platform/power/wake_availability.h"
#include "platform/power/wake_timer.h"

namespace harvel::app::wake {

using Instant = std::chrono::steady_clock::time_point;
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// A wake worked out this long ago is re-sent no sooner.
inline constexpr std::chrono::seconds recompute_after{60};

struct WakeTarget {
    std::string queue;
    LocalTime local;
    UtcTime utc;

    bool operator==(const WakeTarget&) const = default;
};

// What the clock says of a local time: none while it has not answered yet.
using ClockAnswer = std::optional<platform::clock::Resolution>;
using ResolveLocal = std::function<ClockAnswer(const platform::clock::LocalKey&)>;

// "Not yet" (none), no such instant (an empty inner value), or the instant:
// a repeated hour gives its first instant, a skipped one the hour after.
std::optional<std::optional<UtcTime>> local_to_utc(LocalTime local, const ResolveLocal& resolve);

struct WakeTimers {
    std::optional<WakeTarget> wake;
    std::optional<std::string> last_error;
    std::optional<Instant> last_computed;
    bool armed = false;
    std::function<std::expected<void, std::string>(const std::optional<platform::WakeAt>&)> set_timer =
        platform::set_wake_timer;
    std::function<platform::WakeAvailability()> availability = platform::wake_availability;
};

// The frame's moment as the step reads it: the local now (none while the
// clock does not know it), the monotonic and the UTC now.
struct WakeNow {
    std::optional<LocalTime> local;
    Instant steady;
    UtcTime utc;
};

void schedule_timers(WakeTimers& timers, std::span<const model::Queue> queues, const WakeNow& now,
                     const ResolveLocal& resolve);

// Closing: the wake forgotten, an armed alarm cancelled.
void shutdown_timers(WakeTimers& timers);

// The process's clocks for the step.
WakeNow wake_now();
ResolveLocal clock_resolver();

}  // namespace harvel::app::wake
