#pragma once
// The one layout of a log line: UTC time with microseconds, the level in
// five columns, the thread, the target and the message, ended by a line
// feed and without colours, so that a report can quote the lines and a
// reader can line them up by eye.

#include <chrono>
#include <string>
#include <string_view>

#include "logging/log_filter.h"

namespace harvel::logging {

struct LineParts {
    std::chrono::system_clock::time_point time;
    Level level = Level::info;
    std::string_view thread;  // as current_thread_label gives it
    std::string_view target;
    std::string_view message;
};

// "2025-01-31T13:05:09.123456Z  INFO worker qrv::probe: message\n".
std::string format_log_line(const LineParts& parts);

// "TRACE", "DEBUG", " INFO", " WARN", "ERROR" (a critical event too).
std::string_view level_label(Level level);

// The calling thread's name right-aligned to the longest name logged so far
// in the process; "main" for the first thread; "ThreadId(NN)" for a thread
// that was never named and so carries the name it inherited.
std::string current_thread_label();

}  // namespace harvel::logging
