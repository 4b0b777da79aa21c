// The job's search runs on a one-thread runtime of its own, with a client
// built for this job alone: the program's user agent by default, the
// client's own defaults otherwise, and the search's deadline over each
// request.

#include "app/crashui/report_job.h"

#include <vector>

#include "crash/report/crash_report.h"
#include "crash/symbols_folder.h"
#include "engine/async/runtime.h"
#include "engine/dns/client_resolver.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "logging/logger.h"
#include "model/network/tool_network.h"

namespace harvel::app {
namespace {

std::vector<std::filesystem::path> symbol_source(const CrashCase& crash_case) {
    if (!crash_case.records.session || crash_case.records.session->version.empty()) return {};
    return {crash::version_symbols_folder(crash_case.data_folder, crash_case.records.session->version)};
}

}  // namespace

std::expected<engine::HttpClient, std::string> crash_report_client() {
    engine::ClientSettings settings;
    settings.resolver = engine::client_resolver_for_clients({}, {});
    settings.user_agent = std::string(model::program_user_agent);
    auto client = engine::HttpClient::create(std::move(settings));
    if (!client) return std::unexpected(engine::DownloadError::from_client(std::move(client.error())).text());
    return std::move(*client);
}

void crash_report_job(const CrashCase& crash_case, SharedReportState& shared, const ReportJobSettings& settings) {
    const auto log = logging::logger(crashui_log_target);
    crash::CrashReport report = crash::write_crash_report(crash_case.dump, crash_case.reason, crash_case.records,
                                                          crash_case.data_folder, symbol_source(crash_case));
    log->info("crash report: {}", report.report_path.string());
    const std::string signature = report.signature;
    shared.change([&report](CrashReportState& state) { state.report = std::move(report); });

    if (!settings.host) {
        log->info("crash report: no code host in this build, so no search for a reported issue");
        return;
    }
    auto runtime = engine::Runtime::start(1, "crash report");
    if (!runtime) {
        log->warn("crash report: no runtime for the issue search: {}", runtime.error());
        return;
    }
    auto client = crash_report_client();
    if (!client) {
        log->warn("crash report: no client for the issue search: {}", client.error());
        return;
    }

    shared.change([](CrashReportState& state) { state.searching = true; });
    std::optional<Found> issue =
        (*runtime)->block_on(crash_issue_search(signature, std::move(*client), *settings.host, settings.search));
    if (issue)
        log->info("already reported as issue #{}: {}", issue->number, issue->html_url);
    else
        log->info("no reported issue found");
    shared.change([&issue](CrashReportState& state) {
        state.searching = false;
        state.issue = std::move(issue);
    });
}

}  // namespace harvel::app
