// glibc's LC_TIME read in a locale object of its own: the date order and
// clock from its strftime patterns, the first weekday from its week data.

#include "platform/system_regional.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <array>
#include <memory>
#include <string_view>

namespace harvel::platform::win32 {

namespace {

// Room for any locale's short date or time; longer output counts as none.
constexpr std::size_t format_buffer = 160;

struct LocaleFree {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using TimeLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

// The user's LC_TIME as the environment names it; a new locale object, so
// the process's own locale (C) stays as it is for everything else.
TimeLocale user_time_locale() { return TimeLocale(newlocale(LC_TIME_MASK, "", nullptr)); }

bool is_c_locale(locale_t locale) {
    const std::string_view name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
    const std::string_view core = name.substr(0, name.find_first_of(".@"));
    return core == "C" || core == "POSIX";
}

// Calls `seen` with each conversion letter of a strftime pattern and its
// number, flags and modifiers passed over.
template <typename Seen>
void for_each_conversion(std::string_view pattern, Seen&& seen) {
    constexpr std::string_view flags = "_-0^#EO";
    std::size_t number = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        std::size_t k = i + 1;
        while (k < pattern.size() && flags.find(pattern[k]) != std::string_view::npos) ++k;
        if (k >= pattern.size()) return;
        seen(pattern[k], number++);
        i = k;
    }
}

// %D and %F spell out a whole date in one conversion.
DateOrder order_of(std::string_view pattern) {
    constexpr std::size_t absent = std::string_view::npos;
    std::size_t day = absent, month = absent, year = absent;
    auto note = [](std::size_t& slot, std::size_t at) {
        if (slot == absent) slot = at;
    };
    for_each_conversion(pattern, [&](char letter, std::size_t number) {
        const std::size_t at = number * 3;
        switch (letter) {
            case 'd': case 'e': note(day, at); break;
            case 'm': case 'b': case 'B': case 'h': note(month, at); break;
            case 'y': case 'Y': case 'C': case 'G': case 'g': note(year, at); break;
            case 'D': note(month, at); note(day, at + 1); note(year, at + 2); break;
            case 'F': note(year, at); note(month, at + 1); note(day, at + 2); break;
            default: break;
        }
    });
    if (year < month && year < day) return DateOrder::Ymd;
    if (month < day) return DateOrder::Mdy;
    return DateOrder::Dmy;
}

// 24-hour unless the pattern has only a 12-hour hour or the 12-hour time.
bool is_clock24(std::string_view pattern) {
    bool clock24 = false;
    for_each_conversion(pattern, [&](char letter, std::size_t) {
        clock24 = clock24 || letter == 'H' || letter == 'k' || letter == 'T' || letter == 'R';
    });
    return clock24;
}

// glibc counts the first weekday from the date of its week's first day.
std::uint8_t first_weekday(locale_t locale) {
    const auto first = static_cast<unsigned char>(*nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale));
    // The date (such as 19971130) is a number in the word the pointer holds.
    const auto day_one = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
    std::tm start{};
    start.tm_year = static_cast<int>(day_one / 10000) - 1900;
    start.tm_mon = static_cast<int>(day_one / 100 % 100) - 1;
    start.tm_mday = static_cast<int>(day_one % 100);
    const std::time_t as_utc = timegm(&start);
    std::tm weekday{};
    gmtime_r(&as_utc, &weekday);
    const int first_day = first >= 1 ? first - 1 : 0;
    return static_cast<std::uint8_t>((weekday.tm_wday + first_day) % 7);
}

std::string formatted(const char* pattern, const std::tm& fields, locale_t locale) {
    std::array<char, format_buffer> text{};
    const std::size_t length = strftime_l(text.data(), text.size(), pattern, &fields, locale);
    return std::string(text.data(), length);
}

}  // namespace

std::optional<Regional> system_regional() {
    const TimeLocale locale = user_time_locale();
    if (!locale || is_c_locale(locale.get())) return std::nullopt;
    return Regional{
        .custom = false,
        .order = order_of(nl_langinfo_l(D_FMT, locale.get())),
        .clock24 = is_clock24(nl_langinfo_l(T_FMT, locale.get())),
        .week_start = first_weekday(locale.get()),
    };
}

std::optional<std::string> local_date_format(const LocalDateTime& when) {
    const TimeLocale locale = user_time_locale();
    if (!locale) return std::nullopt;
    const std::tm fields = as_tm(when);
    const std::string date = formatted("%x", fields, locale.get());
    const std::string time = formatted("%X", fields, locale.get());
    if (date.empty() || time.empty()) return std::nullopt;
    return date + " " + time;
}

}  // namespace harvel::platform::win32
