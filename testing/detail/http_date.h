#pragma once
// Dates for the test servers' headers, in the form HTTP writes them.

#include <chrono>
#include <string>

namespace harvel::testing::detail {

// IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT": built by hand because
// strftime's names follow the locale.
std::string format_http_date(std::chrono::sys_seconds time);

}  // namespace harvel::testing::detail
