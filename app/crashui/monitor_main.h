#pragma once
// The crash monitor process: its log, its dump server and parent watch
// threads, and the main loop over their events. An orderly close, or an
// application that never sent its Session, ends it quietly; an
// application that vanished after its Session leaves the exit report; a
// dump, or a dump that failed, starts the report job, then hands over to
// the crash window the program gives; without a display (or a window) the
// monitor waits for the job and ends.

#include <functional>
#include <memory>
#include <optional>

#include "app/crashui/report_job.h"
#include "app/wake/wake.h"
#include "crash/monitor_args.h"
#include "crash/monitor_events.h"
#include "crash/parent_watch.h"

namespace harvel::app {

// What the crash window gets: the case, the job's state, the job's cancel
// (its Close), the watch on the application and the wake the job calls,
// which the window fills once it opens.
struct CrashWindowInput {
    const CrashCase& crash_case;
    SharedReportState& shared;
    engine::CancellationToken cancel;
    const crash::ProcessWatch& application;
    std::shared_ptr<WakeHandle> wake;
    // The monitor's events while the window is open: the window drains
    // them each frame, and an application that answers again says so here.
    crash::EventReceiver& events;
};

// The window's run on the monitor's thread; none when no display opened
// (the monitor then stays window-less), else the exit status.
using CrashWindowRun = std::function<std::optional<int>(CrashWindowInput&)>;

// What the program above this layer gives its monitor.
struct CrashMonitorHooks {
    ReportVerdict verdict;
    CrashWindowRun run_window;
};

// 0 when the monitor ended as it should, 1 when a thread could not start.
int crash_monitor_main(const crash::MonitorArgs& args, const CrashMonitorHooks& hooks = {});

}  // namespace harvel::app
