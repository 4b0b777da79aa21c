#pragma once
// The crash report job, run on a thread of its own in the monitor after a
// dump (or a dump that failed): it writes the report beside the dump;
// then, when the build names a code host, fetches the crashed version's
// debug symbols for a report whose frames lack names and writes it again,
// and looks for an issue already reported with the crash's signature.
// Each step is logged and lands in the shared state the crash window
// draws.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <string_view>

#include "app/crashui/code_host.h"
#include "app/crashui/issue_search.h"
#include "app/crashui/report_state.h"
#include "app/crashui/symbols_fetch.h"
#include "crash/crash_reason.h"
#include "engine/async/cancellation.h"
#include "engine/async/runtime.h"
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

// Run on the job's thread after each report it writes (the first, and the
// one with symbols): the program's verdict on what the report tells of its
// drawing, which lives above this layer.
using ReportVerdict = std::function<void(const crash::CrashReport& report, const std::filesystem::path& data_folder)>;

struct ReportJobSettings {
    std::optional<CodeHost> host = code_host();
    IssueSearchLimits search{};
    // The symbol download's connection settings; none: the user's, as the
    // monitor published them (`net_config_snapshot`).
    std::optional<engine::DownloadOptions> symbol_options{};
    ReportVerdict verdict{};
    // Cancelled when the crash window closes: the symbol download stops
    // (its part file stays for the next crash) and so does the search.
    engine::CancellationToken cancel{};
};

// Whether the crash's version gets its symbols fetched: the dump was
// analysed and left modules without names, the version is known, the copy
// was not built from source, and the version's store holds no debug file.
bool symbols_wanted(const CrashCase& crash_case, const crash::CrashReport& report);

// The symbol download's progress into `shared`'s `symbols`, with a wake.
SymbolProgressCallback report_symbol_progress(SharedReportState& shared);

// The job's symbol step on `runtime` for a crash of a known version with
// a code host: `symbols` shows the download while it runs, a failure is
// logged and lands in `symbols_error`, a cancelled one only in the log.
// True once the store is in place.
bool fetch_crash_symbols(engine::Runtime& runtime, const CrashCase& crash_case, const CodeHost& host,
                         const ReportJobSettings& settings, SharedReportState& shared);

// The job's client: the program's user agent, the client's defaults
// otherwise; the error's text when it cannot be built.
std::expected<engine::HttpClient, std::string> crash_report_client();

// Blocks until the report is written, the symbols fetched and the report
// written again (when wanted) and the search (if any) is over.
void crash_report_job(const CrashCase& crash_case, SharedReportState& shared, const ReportJobSettings& settings = {});

}  // namespace harvel::app
