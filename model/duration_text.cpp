// Remaining and elapsed times.
#include <cmath>
#include <limits>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"

namespace harvel::model {

namespace {

constexpr std::uint64_t seconds_per_minute = 60;
constexpr std::uint64_t seconds_per_hour = 3600;

// Halves away from zero; no number or a negative one is 0, too large a one
// the largest count.
std::uint64_t whole_seconds(double seconds) {
    const double rounded = std::round(seconds);
    // Written as a negated comparison so that NaN, for which `>` is false, ends as 0 too.
    if (!(rounded > 0)) return 0;
    // This is 2^64, the first double above the type's range. Converting such a value is undefined
    // behaviour, so the test has to come before the cast.
    if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rounded);
}

}  // namespace

// Rounding happens once, before a unit is chosen: 59.5 becomes 60 and reads "1 min 0 sec", not "60
// sec". From an hour on the leftover seconds are cut off, not rounded: 3725 gives h = 1, m = 2 and
// "1 hour(s) 2 min". Hours are the largest unit and count on past 24.
std::string duration_text(double seconds) {
    const std::uint64_t s = whole_seconds(seconds);
    const std::uint64_t h = s / seconds_per_hour;
    const std::uint64_t m = (s - seconds_per_hour * h) / seconds_per_minute;
    const std::uint64_t r = s % seconds_per_minute;
    if (i18n::ui_language() == "en") {
        if (s < seconds_per_minute) return std::to_string(s) + " sec";
        if (s < seconds_per_hour)
            return std::to_string(s / seconds_per_minute) + " min " + std::to_string(r) + " sec";
        return std::to_string(h) + " hour(s) " + std::to_string(m) + " min";
    }
    if (s < seconds_per_minute)
        return i18n::format_named(i18n::tr("{s} sec"), {{"s", i18n::format_integer(s)}});
    if (s < seconds_per_hour) {
        return i18n::format_named(i18n::tr("{m} min {s} sec"),
                                  {{"m", i18n::format_integer(s / seconds_per_minute)},
                                   {"s", i18n::format_integer(r)}});
    }
    return i18n::format_named(i18n::tr("{h} hour(s) {m} min"),
                              {{"h", i18n::format_integer(h)}, {"m", i18n::format_integer(m)}});
}

std::string checking_text(std::string_view percent) {
    return i18n::format_named(i18n::tr("Checking {percent}"), {{"percent", percent}});
}

}  // namespace harvel::model
