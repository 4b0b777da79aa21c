// The process's value behind a lock, the guess from the locale variables
// when the system gives none, and dates and clocks written out by hand.

#include "platform/regional.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>

#include "i18n/tr.h"
#include "platform/system_regional.h"

namespace harvel::platform::regional {

namespace {

// Weekdays count from 0 to 6; resolve brings larger values down to this.
constexpr std::uint8_t last_weekday = 6;

struct SharedRegional {
    std::shared_mutex mutex;
    std::optional<ResolvedRegional> value;  // none until the first set
};

// The static is built on the first call, which C++ makes safe among threads, so it is ready even
// for callers that run during static initialisation.
SharedRegional& shared_regional() {
    static SharedRegional shared;
    return shared;
}

// Made by hand: a long list formats two stamps a row, and snprintf's
// parsing of its format was most of their cost.
std::string two_digits(unsigned value) {
    // Keeps the result at two characters whatever comes in: 7 gives "07" and 123 gives "23".
    value %= 100;
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Hours 0 and 12 both read 12, and 13 reads 1; there is no leading zero.
std::string twelve_hour(std::uint8_t hours) { return std::to_string(hours % 12 == 0 ? 12 : hours % 12); }

std::string am_pm(std::uint8_t hours) { return hours < 12 ? i18n::tr("AM") : i18n::tr("PM"); }

std::string locale_name_from_environment() {
    // The order is POSIX's own precedence: LC_ALL overrides LC_TIME, which overrides LANG. A
    // variable set to an empty string counts as unset.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::ranges::any_of(prefixes, [&](std::string_view p) { return name.starts_with(p); });
}

}  // namespace

ResolvedRegional resolve(const Regional& record) {
    // Without `custom` the record's other fields are ignored and the system's take their place.
    const Regional chosen = record.custom ? record : system_date_order();
    return ResolvedRegional{.custom = record.custom,
                            .clock24 = chosen.clock24,
                            .order = chosen.order,
                            .week_start = std::min(chosen.week_start, last_weekday)};
}

void set(const Regional& record) {
    const ResolvedRegional resolved = resolve(record);  // the system is read outside the lock
    SharedRegional& shared = shared_regional();
    const std::unique_lock lock(shared.mutex);
    // The resolved value is stored, not the record, so a later change of the system's settings
    // shows only after the next `set`.
    shared.value = resolved;
}

ResolvedRegional date_order() {
    SharedRegional& shared = shared_regional();
    const std::shared_lock lock(shared.mutex);
    if (shared.value) return *shared.value;
    // Before the first `set` the system is asked at each call and the result is not stored.
    return resolve(Regional{.custom = false});
}

Regional system_date_order() {
    if (auto system = win32::system_regional()) return *system;
    return environment_date_order();
}

Regional environment_date_order() {
    std::string name = locale_name_from_environment();
    // Brings spellings to one form before comparing: "en-US.UTF-8" becomes "en_us.utf-8" here and
    // "en_us" once the encoding is cut off below.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '-') c = '_';
    }
    name = name.substr(0, name.find('.'));
    if (name == "en_us" || name == "en_ph" || name == "en_ca" || name == "es_us")
        return Regional{.order = DateOrder::Mdy, .clock24 = false, .week_start = 0};
    // Prefixes are compared, so "ja" covers "ja_jp". A name that matches none, such as "c" or an
    // empty one, gets day first, the 24-hour clock and a week start of 1.
    return Regional{
        .order = starts_with_any(name, {"ja", "zh", "ko", "hu", "lt", "mn"}) ? DateOrder::Ymd
                                                                            : DateOrder::Dmy,
        .clock24 = !starts_with_any(name, {"en_au", "en_in"}),
        .week_start = static_cast<std::uint8_t>(starts_with_any(name, {"ja", "he"}) ? 0 : 1),
    };
}

// The fifth of March 2024 reads "03/05/2024" as Mdy, "2024-03-05" as Ymd and "05/03/2024" as Dmy.
// The year is written without padding.
std::string format_date(const ResolvedRegional& value, const LocalDateTime& date) {
    const std::string day = two_digits(date.day);
    const std::string month = two_digits(date.month);
    const std::string year = std::to_string(date.year);
    switch (value.order) {
        case DateOrder::Mdy: return month + "/" + day + "/" + year;
        case DateOrder::Ymd: return year + "-" + month + "-" + day;
        // Leaves the switch for the return below, which also serves a value outside the enum.
        case DateOrder::Dmy: break;
    }
    return day + "/" + month + "/" + year;
}

// Five minutes and nine seconds past midnight reads "00:05:09" on the 24-hour clock and "12:05:09
// AM" on the other.
std::string format_clock(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                         bool clock24) {
    const std::string rest = ":" + two_digits(minutes) + ":" + two_digits(seconds);
    if (clock24) return two_digits(hours) + rest;
    return twelve_hour(hours) + rest + " " + am_pm(hours);
}

std::string format_time(const ResolvedRegional& value, const LocalDateTime& when) {
    return format_date(value, when) + " " +
           format_clock(when.hour, when.minute, when.second, value.clock24);
}

std::string format_hour_minute(std::uint8_t hours, std::uint8_t minutes) {
    // Unlike the formatters above, this reads the shared setting itself and so takes its lock at
    // each call; don't call it while holding that lock.
    if (date_order().clock24) return two_digits(hours) + ":" + two_digits(minutes);
    return twelve_hour(hours) + ":" + two_digits(minutes) + " " + am_pm(hours);
}

}  // namespace harvel::platform::regional
