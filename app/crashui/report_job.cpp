// The job's symbol download and search run on a one-thread runtime of its
// own; the search with a client built for this job alone: the program's
// user agent by default, the client's own defaults otherwise, and the
// search's deadline over each request.

#include "app/crashui/report_job.h"

#include <system_error>
#include <vector>

#include "app/crash/install_kind.h"
#include "crash/report/crash_report.h"
#include "crash/symbols_folder.h"
#include "engine/async/cancellable_waits.h"
#include "engine/dns/client_resolver.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "logging/logger.h"
#include "model/network/shared_network.h"
#include "model/network/tool_network.h"

namespace harvel::app {
namespace {

constexpr std::uint8_t built_from_source = 9;

std::vector<std::filesystem::path> symbol_source(const CrashCase& crash_case) {
    // The folder's name is made from the version, so without one the report is written with no
    // symbol folder at all.
    if (!crash_case.records.session || crash_case.records.session->version.empty()) return {};
    return {crash::version_symbols_folder(crash_case.data_folder, crash_case.records.session->version)};
}

// `task` on the job's runtime until it ends or the window's close stops it
// (none then: a wait that the stop aborted ends the task with its error).
template <typename T>
std::optional<T> run_unless_stopped(engine::Runtime& runtime, asio::awaitable<T> task,
                                    const engine::CancellationToken& stop) {
    // An outer none means stopped, and nothing else does. The search's own result is an optional
    // too, so its "no issue" arrives as a filled outer value with an empty one inside. A system
    // error without a stop is a real one and goes on to the caller.
    try {
        return runtime.block_on(engine::or_cancel(std::move(task), stop));
    } catch (const std::system_error&) {
        if (stop.is_cancelled()) return std::nullopt;
        throw;
    }
}

// The job calls this before and after the symbol download with the same case. The second report
// differs through what the download put into the version's symbol folder.
crash::CrashReport write_report(const CrashCase& crash_case) {
    return crash::write_crash_report(crash_case.dump, crash_case.reason, crash_case.records, crash_case.data_folder,
                                     symbol_source(crash_case));
}

}  // namespace

bool symbols_wanted(const CrashCase& crash_case, const crash::CrashReport& report) {
    const auto& session = crash_case.records.session;
    // A download is worth its time only if the analysis found modules without symbols, the session
    // names a version to fetch, and there is a dump to read again. A session with the label of a
    // source build is left out, and so is a version whose symbols are already in the data folder.
    return report.analysis && !report.analysis->modules_without_symbols.empty() && session &&
           !session->version.empty() && session->install != install_label(built_from_source) && crash_case.dump &&
           !crash::symbols_present(crash_case.data_folder, session->version);
}

SymbolProgressCallback report_symbol_progress(SharedReportState& shared) {
    // The callback keeps a reference to the shared state, which must therefore outlive the
    // download. fetch_crash_symbols blocks until the download has ended or was stopped.
    return [&shared](std::uint64_t done, std::optional<std::uint64_t> total) {
        shared.change([done, total](CrashReportState& state) { state.symbols = SymbolProgress{done, total}; });
    };
}

// True means that the symbols are in place and the report should be written again. A missing
// session, a stop and a failed download all give false, but only the failure leaves an error in
// the shared state.
bool fetch_crash_symbols(engine::Runtime& runtime, const CrashCase& crash_case, const CodeHost& host,
                         const ReportJobSettings& settings, SharedReportState& shared) {
    if (!crash_case.records.session) return false;
    const auto log = logging::logger(crashui_log_target);
    const std::string& version = crash_case.records.session->version;
    log->info("crash report: fetching the symbols of {}", version);
    // An empty progress goes in before the first callback, so the window shows the download's line
    // from the start.
    shared.change([](CrashReportState& state) { state.symbols = SymbolProgress{}; });
    engine::DownloadOptions options = settings.symbol_options.value_or(model::net_config_snapshot());
    auto fetching = crash_symbols_fetch(std::move(options), crash_case.data_folder, version, host,
                                        report_symbol_progress(shared));
    const auto ended = run_unless_stopped(runtime, std::move(fetching), settings.cancel);
    if (!ended) {
        shared.change([](CrashReportState& state) { state.symbols.reset(); });
        log->info("crash report: the symbols' download stopped with the window");
        return false;
    }
    const auto& fetched = *ended;
    shared.change([&fetched](CrashReportState& state) {
        // The progress must go whatever the outcome: crash_status puts it before the error, the
        // search and a found issue, and would otherwise go on showing the download.
        state.symbols.reset();
        if (!fetched) state.symbols_error = fetched.error();
    });
    if (!fetched) {
        log->warn("crash report: symbols not fetched: {}", fetched.error());
        return false;
    }
    log->info("crash report: the symbols of {} are in place", version);
    return true;
}

std::expected<engine::HttpClient, std::string> crash_report_client() {
    engine::ClientSettings settings;
    settings.resolver = engine::client_resolver_for_clients({}, {});
    settings.user_agent = std::string(model::program_user_agent);
    auto client = engine::HttpClient::create(std::move(settings));
    if (!client) return std::unexpected(engine::DownloadError::from_client(std::move(client.error())).text());
    return std::move(*client);
}

// The report is written and shared before anything that needs a host, a runtime or the network, so
// each early return below still leaves the window a report. The symbols come next, and the search
// last, because it uses the signature of the newest report. The function blocks until all this is
// over and therefore runs on a thread of its own beside the window.
void crash_report_job(const CrashCase& crash_case, SharedReportState& shared, const ReportJobSettings& settings) {
    const auto log = logging::logger(crashui_log_target);
    crash::CrashReport report = write_report(crash_case);
    log->info("crash report: {}", report.report_path.string());
    if (settings.verdict) settings.verdict(report, crash_case.data_folder);
    // The signature is copied and the need for symbols settled here, because the report is moved
    // into the shared state just after.
    std::string signature = report.signature;
    const bool wanted = symbols_wanted(crash_case, report);
    shared.change([&report](CrashReportState& state) { state.report = std::move(report); });

    if (!settings.host) {
        log->info("crash report: no code host in this build, so no symbols and no search for a reported issue");
        return;
    }
    auto runtime = engine::Runtime::start(1, "crash report");
    if (!runtime) {
        log->warn("crash report: no runtime for the symbols and the issue search: {}", runtime.error());
        return;
    }
    auto client = crash_report_client();
    if (!client) {
        log->warn("crash report: no client for the issue search: {}", client.error());
        return;
    }

    // Only a successful fetch leads to a second report. It replaces the first in the shared state,
    // is given to the verdict as well, and supplies the signature to search for, since the added
    // names may change it.
    if (wanted && !settings.cancel.is_cancelled() &&
        fetch_crash_symbols(**runtime, crash_case, *settings.host, settings, shared)) {
        crash::CrashReport named = write_report(crash_case);
        log->info("crash report: written again with symbols: {}", named.report_path.string());
        if (settings.verdict) settings.verdict(named, crash_case.data_folder);
        signature = named.signature;
        shared.change([&named](CrashReportState& state) { state.report = std::move(named); });
    }

    // A stop during the download also ends in false above, so the token is asked again before any
    // search starts.
    if (settings.cancel.is_cancelled()) return;
    shared.change([](CrashReportState& state) { state.searching = true; });
    auto searched = run_unless_stopped(
        **runtime, crash_issue_search(signature, std::move(*client), *settings.host, settings.search), settings.cancel);
    // Folds "stopped" and "nothing found" into one empty issue for the shared state. searched
    // itself stays as it was, so the log below can still tell the two apart.
    std::optional<Found> issue = searched.value_or(std::nullopt);
    if (!searched)
        log->info("crash report: the search stopped with the window");
    else if (issue)
        log->info("already reported as issue #{}: {}", issue->number, issue->html_url);
    else
        log->info("no reported issue found");
    shared.change([&issue](CrashReportState& state) {
        // Cleared after a stopped search too, or the status line would go on saying that it is
        // looking.
        state.searching = false;
        state.issue = std::move(issue);
    });
}

}  // namespace harvel::app
