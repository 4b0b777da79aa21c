#pragma once
// The crash monitor process: its log, its dump server and parent watch
// threads, and the main loop over their events. An orderly close, or an
// application that never sent its Session, ends it quietly; an
// application that vanished after its Session leaves the exit report; a
// dump, or a dump that failed, starts the report job. The crash window is
// not here yet, so the monitor waits for the job and ends.

#include "app/crashui/report_job.h"
#include "crash/monitor_args.h"

namespace harvel::app {

// What the program above this layer gives its monitor.
struct CrashMonitorHooks {
    ReportVerdict verdict;
};

// 0 when the monitor ended as it should, 1 when a thread could not start.
int crash_monitor_main(const crash::MonitorArgs& args, const CrashMonitorHooks& hooks = {});

}  // namespace harvel::app
