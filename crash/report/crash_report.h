#pragma once
// The plain-text crash report a person reads and pastes into an issue:
// what happened, the thread that crashed or froze, the program's last log
// lines, the system, the other threads and the modules. English only; the
// home folder shows as "~". `write_crash_report` writes it 0600 beside the
// dump, or into `crashes` when there is no dump.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crash/analyze/dump_analysis.h"
#include "crash/crash_reason.h"
#include "crash/monitor_records.h"

namespace harvel::crash {

struct CrashReport {
    std::optional<DumpAnalysis> analysis;
    MonitorRecords records;
    std::string text;
    std::string signature;
    std::filesystem::path report_path;
    std::optional<std::filesystem::path> dump_path;
    CrashReason reason = CrashReason::Crash;
};

struct ReportInput {
    MonitorRecords records;
    std::string time_text;  // UTC, RFC 3339 with whole seconds and "Z"
    std::vector<std::string> log_lines;
    std::optional<std::string> dump_name;
    const DumpAnalysis* analysis = nullptr;
    CrashReason reason = CrashReason::Crash;
};

inline constexpr std::size_t report_log_lines = 150;
inline constexpr std::uint64_t no_frame_limit = std::numeric_limits<std::uint64_t>::max();

// Never fails: a dump that does not read costs the report its analysis,
// and file errors are ignored (the returned report still holds the text).
CrashReport write_crash_report(const std::optional<std::filesystem::path>& dump, CrashReason reason,
                               const MonitorRecords& records, const std::filesystem::path& data_folder,
                               const std::vector<std::filesystem::path>& symbol_folders);

// What happened, in the report's words: "Harvel crashed", "The window
// stopped responding (it recovered)", …; a value outside 0-3 as a crash.
std::string_view crash_title(CrashReason reason, const MonitorRecords& records);

std::string compose_crash_report(const ReportInput& input, const std::optional<std::string>& profile);

void write_frames(std::string& out, const std::vector<DumpFrame>& frames, std::uint64_t limit);

// Every occurrence of a profile of 3 bytes or more, and of its form with
// '/' for '\', becomes "~".
std::string mask_user_profile(std::string text, const std::optional<std::string>& profile);

// A source path from the source tree's or the standard library's folder
// on, with '/' for '\'.
std::string trim_source_path(std::string_view path);

// The window thread of a freeze report that has an analysis and a Freeze
// record; none otherwise.
const DumpThread* frozen_window_thread(const CrashReport& report);

}  // namespace harvel::crash
