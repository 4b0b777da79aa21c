/*
 * Turns clock seconds into day numbers and day numbers into calendar dates, using integer
 * arithmetic alone.
 */
#include "remote/tls/day_numbers.h"

#include "remote/devices/clocks.h"

namespace harvel::remote {

std::int64_t day_of_unix_secs(std::int64_t seconds) { return seconds < 0 ? 0 : seconds / seconds_per_day; }

std::int64_t today_days() { return day_of_unix_secs(unix_now_secs()); }

// Days are counted from 0000-03-01 so that the leap day ends each year;
// eras of 400 years repeat exactly.
CivilDate date_of_day(std::int64_t day) {
    const std::int64_t shifted = day + 719468;
    // Rounds down for negative values too, which plain division would not, so day_of_era stays
    // within 0..146096.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t day_of_era = shifted - era * 146097;
    // Day 20812 is day 9795 of era 5: year 26 of the era, day 299 from March 1st, month 9 from
    // March, hence 2026-12-25.
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    const auto day_of_month = static_cast<unsigned>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day_of_month};
}

}  // namespace harvel::remote
