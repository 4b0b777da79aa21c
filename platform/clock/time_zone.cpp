// libstdc++ 12 has no chrono time zones, so the C library answers: tzset
// before each question, so that a new /etc/localtime or TZ shows, and
// mktime asked once with each daylight-saving guess, since a guess that
// does not hold comes back normalised to other fields.

#include "platform/clock/time_zone.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace harvel::platform::clock {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;

std::tm fields_of(const LocalKey& local) {
    // The calendar fields of the local date, through the zone-free gmtime.
    const std::time_t as_utc = static_cast<std::time_t>(local.days * seconds_per_day + local.seconds);
    std::tm fields{};
    gmtime_r(&as_utc, &fields);
    return fields;
}

bool same_fields(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// The instant the fields mean under one daylight-saving guess, when the
// guess holds for them.
std::optional<std::int64_t> under_guess(const std::tm& wanted, int is_dst) {
    std::tm tried = wanted;
    tried.tm_isdst = is_dst;
    const std::time_t instant = std::mktime(&tried);
    if (!same_fields(tried, wanted)) return std::nullopt;
    return static_cast<std::int64_t>(instant);
}

}  // namespace

TimeZoneServices TimeZoneServices::system() {
    return TimeZoneServices{.offset_at = system_offset_at, .resolve = system_resolve};
}

std::int32_t system_offset_at(std::int64_t unix_seconds) {
    tzset();
    const std::time_t instant = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

Resolution system_resolve(const LocalKey& local) {
    tzset();
    const std::tm wanted = fields_of(local);
    const auto standard = under_guess(wanted, 0);
    const auto summer = under_guess(wanted, 1);
    if (standard && summer && *standard != *summer) {
        const auto [earlier, later] = std::minmax(*standard, *summer);
        return Resolution{.kind = Resolution::Kind::Ambiguous, .earlier = earlier, .later = later};
    }
    if (standard || summer) {
        const std::int64_t instant = standard ? *standard : *summer;
        return Resolution{.kind = Resolution::Kind::Unique, .earlier = instant, .later = instant};
    }
    return Resolution{};
}

}  // namespace harvel::platform::clock
