// The monitor's start and main loop.

#include "app/crashui/monitor_main.h"

#include <unistd.h>

#include <system_error>
#include <thread>
#include <type_traits>

#include "app/crashui/monitor_network.h"
#include "app/crashui/report_job.h"
#include "crash/dump_server.h"
#include "crash/monitor_events.h"
#include "crash/parent_watch.h"
#include "crash/report/crash_report.h"
#include "ipc/data_dir.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

// The crash case an event opens the crash window for; none when the loop
// ends (`done`) or goes on.
std::optional<CrashCase> handle(const crash::MonitorEvent& event, const std::filesystem::path& data, bool& done) {
    const auto log = logging::logger(crashui_log_target);
    return std::visit(
        [&log, &data, &done](const auto& got) -> std::optional<CrashCase> {
            using Event = std::decay_t<decltype(got)>;
            if constexpr (std::is_same_v<Event, crash::AnswersAgainEvent>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<Event, crash::ServerEnded>) {
                log->error("crash monitor: {}", got.error);
                done = true;
                return std::nullopt;
            } else if constexpr (std::is_same_v<Event, crash::AppGone>) {
                done = true;
                if (got.quiet || !got.records.session) return std::nullopt;
                const auto report =
                    crash::write_crash_report(std::nullopt, crash::CrashReason::Exit, got.records, data, {});
                log->warn("Harvel ended unexpectedly: {}", report.report_path.string());
                return std::nullopt;
            } else if constexpr (std::is_same_v<Event, crash::DumpFailed>) {
                log->error("crash monitor: no dump ({})", got.error);
                return CrashCase{got.records, data, std::nullopt, got.reason};
            } else {
                log->warn("crash monitor: {} report", crash::reason_word(got.reason));
                return CrashCase{got.records, data, got.dump, got.reason};
            }
        },
        event);
}

// The job starts before the window and wakes it; the window's Close
// cancels it, and the monitor always waits for its end, so every dump gets
// its report. Without a window the monitor only waits.
int run_report_job(CrashCase crash_case, const CrashMonitorHooks& hooks, const crash::ProcessWatch& application,
                   crash::EventReceiver& events) {
    auto wake = WakeHandle::make_empty();
    SharedReportState shared([wake] { wake->wake(); });
    ReportJobSettings settings;
    settings.verdict = hooks.verdict;
    std::optional<int> status;
    try {
        std::thread job([&crash_case, &shared, &settings] { crash_report_job(crash_case, shared, settings); });
        if (hooks.run_window) {
            CrashWindowInput input{crash_case, shared, settings.cancel, application, wake, events};
            status = hooks.run_window(input);
        }
        job.join();
    } catch (const std::system_error&) {
        return 1;
    }
    return status.value_or(0);
}

}  // namespace

int crash_monitor_main(const crash::MonitorArgs& args, const CrashMonitorHooks& hooks) {
    (void)logging::init_logging(args.data, "monitor");
    const auto parent = static_cast<pid_t>(args.parent);
    logging::logger(crashui_log_target)->info("crash monitor (process {}) for {}", ::getpid(), parent);
    // The settings are the data folder's the monitor was given.
    ipc::set_data_dir(args.data);
    publish_stored_network_settings();
    // Held from the start: the window's liveness and its kill never reach
    // a process that took over the id.
    const crash::ProcessWatch application(parent);
    auto channel = crash::make_event_channel();
    try {
        // Both threads end with the process: the server stops when its last
        // client is gone, the watch only after the parent's end.
        std::thread([socket = std::filesystem::path(args.socket), data = args.data, parent,
                     sender = channel.sender] {
            if (auto error = crash::run_dump_server(socket, data, parent, sender))
                sender.send(crash::ServerEnded{*error});
        }).detach();
        std::thread([parent, sender = channel.sender] { crash::watch_parent(parent, sender); }).detach();
    } catch (const std::system_error&) {
        return 1;
    }
    bool done = false;
    while (auto event = channel.receiver.receive()) {
        if (auto crash_case = handle(*event, args.data, done)) return run_report_job(std::move(*crash_case), hooks, application, channel.receiver);
        if (done) break;
    }
    return 0;
}

}  // namespace harvel::app
