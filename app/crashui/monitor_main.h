#pragma once
// The crash monitor process: its log, its dump server and parent watch
// threads, and the main loop over their events until the application has
// gone. The crash window and the exit report come later; until then a
// dump's event is logged and the monitor serves on until the application
// has gone.

#include "crash/monitor_args.h"

namespace harvel::app {

// 0 when the monitor ended as it should, 1 when a thread could not start.
int crash_monitor_main(const crash::MonitorArgs& args);

}  // namespace harvel::app
