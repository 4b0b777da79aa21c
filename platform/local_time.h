#pragma once
// A local date and time of day without a time zone: what the user's clock
// showed. Time stamps are written and read in this form, and the regional
// formats turn it into text.

#include <cstdint>
#include <ctime>
#include <optional>

namespace harvel::platform {

struct LocalDateTime {
    std::int32_t year = 1970;
    std::uint8_t month = 1;  // 1 to 12
    std::uint8_t day = 1;    // 1 to 31
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// The moment in the process's time zone (TZ).
LocalDateTime local_date_time(std::time_t moment);
// The same, or none when the system cannot turn the moment into a local
// date (its year does not fit).
std::optional<LocalDateTime> checked_local_date_time(std::time_t moment);

// The same fields as a struct tm, with the day of the week filled in.
std::tm as_tm(const LocalDateTime& when);

}  // namespace harvel::platform
