#pragma once
// A download row's log: the newest entries with their times, bounded so a
// long-running download cannot grow its row without end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harvel::model {

struct LogEntry {
    std::int64_t time = 0;  // seconds since 1970-01-01 UTC
    std::string text;

    bool operator==(const LogEntry&) const = default;
};

inline constexpr std::size_t log_entry_limit = 50;

// Drops one oldest entry when the log is full, then appends: a log read
// longer than the limit keeps its length.
void push_log(std::vector<LogEntry>& log, std::int64_t time, std::string text);

}  // namespace harvel::model
