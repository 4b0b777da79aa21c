#pragma once
// The process's one local-time clock. Asking the system for the zone's
// offset can be slow, so the thread "qrv-clock" stores it once a minute
// (20 ms after each minute begins) and answers the rarer local-to-instant
// questions into a small cache; every other thread only reads numbers it
// stored. Without the thread every local time is UTC.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/clock/time_zone.h"
#include "platform/local_time.h"

namespace harvel::platform::clock {

namespace detail {
class ClockRequests;
}

using TimeSource = std::function<std::chrono::system_clock::time_point()>;

// Minute number of a record that has not run its first cycle.
inline constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();
// Offsets beyond a day are no zone's: they are read as 0.
inline constexpr std::int32_t largest_offset = 86'399;
// Beyond this many distinct local times the cache starts again.
inline constexpr std::size_t cache_limit = 256;
// The thread wakes this long after a minute begins, so the new minute is
// surely the current one.
inline constexpr std::chrono::milliseconds past_the_minute{20};

class LocalClock {
public:
    // The record with its inbox, whose receiving side goes to `run`.
    static std::shared_ptr<LocalClock> create(TimeSource now);
    ~LocalClock();
    LocalClock(const LocalClock&) = delete;
    LocalClock& operator=(const LocalClock&) = delete;

    // UTC now plus the offset in force.
    LocalDateTime now_local();
    // The same for an instant; nothing outside the calendar's years.
    std::optional<LocalDateTime> from_unix_local(std::int64_t unix_seconds);
    // Nothing until the thread has stored a first offset.
    std::optional<LocalDateTime> now_local_if_known();
    // The offset in force, in seconds east of UTC.
    std::int32_t offset();
    // What the zone says of a local time, once the thread has answered;
    // nothing yet (and the thread asked) on the first call for a key.
    std::optional<Resolution> resolve_local(const LocalKey& local);

    // The thread's side.
    void handle_minute(std::int64_t minute, std::int64_t unix_seconds, const TimeZoneServices& zone);
    void store_resolution(const LocalKey& local, const Resolution& resolution);
    const std::shared_ptr<detail::ClockRequests>& requests() const { return requests_; }
    std::int64_t minute() const { return minute_.load(); }

private:
    explicit LocalClock(TimeSource now);
    // The staleness rule: a reader that finds the minute behind wakes the
    // thread, once until the thread has caught up.
    void nudge_when_stale(std::int64_t current_minute);

    const TimeSource now_;
    const std::shared_ptr<detail::ClockRequests> requests_;
    std::atomic<std::int64_t> minute_{never};
    std::atomic<std::int32_t> offset_{0};
    std::atomic<bool> nudged_{false};
    std::mutex cache_mutex_;
    std::map<LocalKey, std::optional<Resolution>> cache_;
};

// Whole minutes since 1970 UTC (rounded down before 1970 too).
std::int64_t minute_of(std::chrono::system_clock::time_point now);
// From `now` to `past_the_minute` after the next minute begins.
std::chrono::milliseconds wait_for_next_minute(std::chrono::system_clock::time_point now);

// The body of "qrv-clock": one cycle a minute, one per request, until the
// record goes.
void run(std::shared_ptr<detail::ClockRequests> requests, std::weak_ptr<LocalClock> record,
         TimeZoneServices zone, TimeSource now);

// Runs a body on a new thread, or throws std::system_error.
using ThreadStarter = std::function<void(std::function<void()> body)>;
// A detached thread named "qrv-clock".
void start_clock_thread(std::function<void()> body);

// Makes the record and starts its thread; when no thread can be started
// the record is still given, and its times are UTC.
std::shared_ptr<LocalClock> start(TimeZoneServices zone, TimeSource now,
                                  const ThreadStarter& starter = start_clock_thread);

// The process's clock, started by its first reader over the system's zone.
LocalClock& local_clock();

}  // namespace harvel::platform::clock
