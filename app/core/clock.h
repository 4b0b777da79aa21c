#pragma once
// The one clock the application core reads: monotonic instants for pacing
// (saving, repaints, speed samples) and local wall-clock seconds for the
// stored snooze time. Tests hand in their own so that pacing can be
// stepped instead of waited for.

#include <chrono>
#include <cstdint>
#include <memory>

namespace harvel::app {

class Clock {
public:
    using Instant = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Seconds counted from 1970-01-01 00:00 local time.
    virtual std::int64_t local_now_secs() const = 0;
    // Seconds since 1970-01-01 00:00 UTC, 0 for a clock set earlier: the
    // times the feed file keeps.
    virtual std::int64_t unix_now_secs() const;
};

// The process's clocks: the steady clock and the platform's local clock.
std::shared_ptr<Clock> system_clock();

}  // namespace harvel::app
