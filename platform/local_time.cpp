// Between time_t and the local fields through localtime_r; a date's weekday
// found through timegm, which needs no time zone.

#include "platform/local_time.h"

#include <limits>

namespace harvel::platform {

namespace {

LocalDateTime from_tm(const std::tm& local) {
    return LocalDateTime{
        .year = local.tm_year + 1900,
        .month = static_cast<std::uint8_t>(local.tm_mon + 1),
        .day = static_cast<std::uint8_t>(local.tm_mday),
        .hour = static_cast<std::uint8_t>(local.tm_hour),
        .minute = static_cast<std::uint8_t>(local.tm_min),
        .second = static_cast<std::uint8_t>(local.tm_sec),
    };
}

}  // namespace

LocalDateTime local_date_time(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return from_tm(local);
}

std::optional<LocalDateTime> checked_local_date_time(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    // The year is kept as tm_year + 1900, which must not overflow.
    if (local.tm_year > std::numeric_limits<std::int32_t>::max() - 1900) return std::nullopt;
    return from_tm(local);
}

std::tm as_tm(const LocalDateTime& when) {
    std::tm fields{};
    fields.tm_year = when.year - 1900;
    fields.tm_mon = when.month - 1;
    fields.tm_mday = when.day;
    fields.tm_hour = when.hour;
    fields.tm_min = when.minute;
    fields.tm_sec = when.second;
    // The weekday of the calendar date alone: timegm neither knows nor
    // needs a time zone.
    std::tm copy = fields;
    const std::time_t as_utc = timegm(&copy);
    std::tm weekday{};
    gmtime_r(&as_utc, &weekday);
    fields.tm_wday = weekday.tm_wday;
    fields.tm_yday = weekday.tm_yday;
    fields.tm_isdst = -1;
    return fields;
}

}  // namespace harvel::platform
