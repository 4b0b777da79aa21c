#pragma once
// How dates and times are written for the user: either as the system's
// region writes them or in the user's own choice of date order, clock and
// first weekday. One resolved value is shared by the whole process.

#include <cstdint>
#include <string>

#include "platform/local_time.h"

namespace harvel::platform {

enum class DateOrder : std::uint8_t { Dmy, Mdy, Ymd };

// The settings record of the regional formats.
struct Regional {
    bool custom = false;  // false: as the system's region writes them
    DateOrder order = DateOrder::Dmy;
    bool clock24 = true;
    std::uint8_t week_start = 1;  // 0 Sunday … 6 Saturday

    bool operator==(const Regional&) const = default;
};

// Always concrete: the system's choices filled in when `custom` is false.
struct ResolvedRegional {
    bool custom = false;
    bool clock24 = true;
    DateOrder order = DateOrder::Dmy;
    std::uint8_t week_start = 1;  // at most 6

    bool operator==(const ResolvedRegional&) const = default;
};

namespace regional {

// Stores the resolved record as the process's value.
void set(const Regional& record);
// The stored value; while none was set, the system's choices read afresh.
ResolvedRegional date_order();
ResolvedRegional resolve(const Regional& record);
// The system's conventions, with `custom` false. Never fails.
Regional system_date_order();
// What the locale variables suggest (LC_ALL, else LC_TIME, else LANG).
Regional environment_date_order();

std::string format_date(const ResolvedRegional& value, const LocalDateTime& date);
std::string format_clock(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                         bool clock24);
std::string format_time(const ResolvedRegional& value, const LocalDateTime& when);
// A time of day without seconds, by the clock of date_order().
std::string format_hour_minute(std::uint8_t hours, std::uint8_t minutes);

}  // namespace regional
}  // namespace harvel::platform
