// Fixed English day and month names, and the date's fields written into the
// one layout.

#include "testing/detail/http_date.h"

#include <cstdio>

namespace harvel::testing::detail {

std::string format_http_date(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    static constexpr const char* day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounds down rather than toward zero, so a time before 1970 keeps a clock part that isn't
    // negative: -1 second gives 31 Dec 1969 and 23:59:59.
    auto day = floor<std::chrono::days>(time);
    year_month_day date{day};
    hh_mm_ss clock{time - day};
    char out[40];
    // c_encoding counts from Sunday as 0, like day_names, while months count from 1, hence the -1:
    // 6 November 1994 takes entry 0, "Sun", and entry 10, "Nov".
    std::snprintf(out, sizeof out, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  day_names[weekday{day}.c_encoding()], static_cast<unsigned>(date.day()),
                  months[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return out;
}

}  // namespace harvel::testing::detail
