#pragma once
// The system's own date and time conventions, read from the C library's
// locale data for the user's LC_TIME without touching the process's locale:
// the order of day, month and year, the clock, the first weekday, and the
// short date and time as that locale writes them.

#include <optional>
#include <string>

#include "platform/local_time.h"
#include "platform/regional.h"

namespace harvel::platform::win32 {

// None when the time locale is C or POSIX or cannot be loaded.
std::optional<Regional> system_regional();

// The locale's date ("%x"), a blank and its time ("%X"); none when either
// comes out empty.
std::optional<std::string> local_date_format(const LocalDateTime& when);

}  // namespace harvel::platform::win32
