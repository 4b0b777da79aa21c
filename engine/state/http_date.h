#pragma once
// HTTP dates (RFC 9110): the IMF-fixdate form "Sun, 06 Nov 1994 08:49:37
// GMT" and the two obsolete forms, RFC 850 "Sunday, 06-Nov-94 08:49:37 GMT"
// and asctime "Sun Nov  6 08:49:37 1994".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// Nothing unless the text is one of the three forms with a real date whose
// weekday matches, in the years 1970 to 9999; blanks around it are allowed.
std::optional<std::chrono::sys_seconds> parse_http_date(std::string_view text);

// The IMF-fixdate form, in GMT.
std::string format_http_date(std::chrono::system_clock::time_point when);

}  // namespace harvel::engine
