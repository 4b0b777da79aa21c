#pragma once
// The two questions only the clock thread asks of the system's time zone:
// the UTC offset in force at an instant, and what a local date and time
// means (one instant, two around a fall-back, or none in a spring-forward
// gap). Both are injectable so that the clock can be tested without
// changing the process's zone.

#include <compare>
#include <cstdint>
#include <functional>

namespace harvel::platform::clock {

// A local date and time as a map key: days since 1970-01-01 on the local
// calendar, seconds into that day, nanoseconds.
struct LocalKey {
    std::int64_t days = 0;
    std::uint32_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    auto operator<=>(const LocalKey&) const = default;
};

struct Resolution {
    enum class Kind : std::uint8_t { Unique, Ambiguous, Skipped };
    Kind kind = Kind::Skipped;
    // Seconds since 1970 UTC: `earlier` for Unique, both for Ambiguous.
    std::int64_t earlier = 0;
    std::int64_t later = 0;

    bool operator==(const Resolution&) const = default;
};

struct TimeZoneServices {
    std::function<std::int32_t(std::int64_t unix_seconds)> offset_at;
    std::function<Resolution(const LocalKey&)> resolve;

    // The process's zone (TZ, else /etc/localtime), read again at each call.
    static TimeZoneServices system();
};

// The system's answers, for the services above and the tests.
std::int32_t system_offset_at(std::int64_t unix_seconds);
Resolution system_resolve(const LocalKey& local);

}  // namespace harvel::platform::clock
