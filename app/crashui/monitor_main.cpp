// The monitor's start and main loop.

#include "app/crashui/monitor_main.h"

#include <unistd.h>

#include <system_error>
#include <thread>
#include <type_traits>

#include "crash/dump_server.h"
#include "crash/monitor_events.h"
#include "crash/parent_watch.h"
#include "crash/report/crash_report.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

constexpr std::string_view crashui_target = "harvel::crashui";

// Whether the loop ends with this event. Until the crash window takes
// them over, the monitor writes each dump's report beside it, and the exit
// report when the application vanished without a dump.
bool handle(const crash::MonitorEvent& event, const std::filesystem::path& data, bool& dumped) {
    const auto log = logging::logger(crashui_target);
    return std::visit(
        [&log, &data, &dumped](const auto& got) {
            using Event = std::decay_t<decltype(got)>;
            if constexpr (std::is_same_v<Event, crash::AnswersAgainEvent>) {
                return false;
            } else if constexpr (std::is_same_v<Event, crash::ServerEnded>) {
                log->error("crash monitor: {}", got.error);
                return true;
            } else if constexpr (std::is_same_v<Event, crash::AppGone>) {
                if (!got.quiet && got.records.session) {
                    log->warn("Harvel ended unexpectedly");
                    if (!dumped)
                        crash::write_crash_report(std::nullopt, crash::CrashReason::Exit, got.records, data, {});
                }
                return true;
            } else if constexpr (std::is_same_v<Event, crash::DumpFailed>) {
                log->error("crash monitor: no dump ({})", got.error);
                return false;
            } else {
                log->warn("crash monitor: {} report", crash::reason_word(got.reason));
                dumped = true;
                const auto report = crash::write_crash_report(got.dump, got.reason, got.records, data, {});
                log->info("crash monitor: {} ({})", report.report_path.string(), report.signature);
                return false;
            }
        },
        event);
}

}  // namespace

int crash_monitor_main(const crash::MonitorArgs& args) {
    (void)logging::init_logging(args.data, "monitor");
    const auto parent = static_cast<pid_t>(args.parent);
    logging::logger(crashui_target)->info("crash monitor (process {}) for {}", ::getpid(), parent);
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
    bool dumped = false;
    while (auto event = channel.receiver.receive())
        if (handle(*event, args.data, dumped)) break;
    return 0;
}

}  // namespace harvel::app
