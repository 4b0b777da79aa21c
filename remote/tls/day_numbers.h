#pragma once
// Whole days since 1970-01-01 UTC and their calendar dates, for the
// certificate's validity and its reuse.

#include <cstdint>

namespace harvel::remote {

inline constexpr std::int64_t seconds_per_day = 86400;

// Today's day number by the wall clock; 0 for a clock set before 1970.
std::int64_t today_days();
std::int64_t day_of_unix_secs(std::int64_t seconds);

struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

// The proleptic Gregorian date of a day number.
CivilDate date_of_day(std::int64_t day);

}  // namespace harvel::remote
