#pragma once
// The crash report job, run on a thread of its own in the monitor after a
// dump (or a dump that failed): it writes the report beside the dump,
// then, when the build names a code host, looks for an issue already
// reported with the crash's signature. Each step is logged and lands in
// the shared state the crash window draws. Fetching the version's symbols
// comes later; the report already reads any that are in place.

#include <expected>
#include <filesystem>
#include <string>
#include <memory>
#include <optional>
#include <string_view>

#include "app/crashui/code_host.h"
#include "app/crashui/issue_search.h"
#include "app/crashui/report_state.h"
#include "crash/crash_reason.h"
#include "engine/http/client.h"
#include "crash/monitor_records.h"

namespace harvel::app {

inline constexpr std::string_view crashui_log_target = "harvel::crashui";

struct CrashCase {
    crash::MonitorRecords records;
    std::filesystem::path data_folder;
    std::optional<std::filesystem::path> dump;
    crash::CrashReason reason = crash::CrashReason::Crash;
};

struct ReportJobSettings {
    std::optional<CodeHost> host = code_host();
    IssueSearchLimits search{};
};

// The job's client: the program's user agent, the client's defaults
// otherwise; the error's text when it cannot be built.
std::expected<engine::HttpClient, std::string> crash_report_client();

// Blocks until the report is written and the search (if any) is over.
void crash_report_job(const CrashCase& crash_case, SharedReportState& shared, const ReportJobSettings& settings = {});

}  // namespace harvel::app
