#pragma once
// The time a proxy script's time functions (weekdayRange, dateRange,
// timeRange) read, replaceable so that tests fix it.

#include <chrono>
#include <functional>

namespace harvel::engine {

struct PacTime {
    std::chrono::system_clock::time_point now{};
    // Local time minus UTC at `now` (east of Greenwich is positive).
    std::chrono::seconds local_offset{0};
};

using PacClock = std::function<PacTime()>;

// The system's clock and time zone.
PacTime system_pac_time();

}  // namespace harvel::engine
