#pragma once
// Why a dump or a report is made, its word (in file names and at the start
// of signatures), how a requested dump's reason follows from the kept
// records, and the name a dump or report takes from the local time.

#include <cstdint>
#include <string>
#include <string_view>

#include "crash/monitor_records.h"

namespace harvel::crash {

enum class CrashReason : std::uint8_t { Crash = 0, Panic = 1, Freeze = 2, Exit = 3 };

// "crash", "panic", "freeze", "exit"; a stored value outside 0-3 counts as
// a crash.
std::string_view reason_word(CrashReason reason);

// A held panic first, then a freeze (marked, or held unanswered), else a crash.
CrashReason dump_reason(const MonitorRecords& records);

// The local time at the call as "%Y-%m-%d_%H-%M-%S", a hyphen and the word.
std::string dump_file_name(CrashReason reason);

}  // namespace harvel::crash
