#pragma once
// The process's one link to its crash monitor, set once by the crash
// set-up and read by every sender afterwards; none while no monitor runs.

#include <memory>

#include "crash/monitor_client.h"

namespace harvel::crash {

// Later calls keep the first link.
void set_monitor_client(std::shared_ptr<MonitorClient> client);
std::shared_ptr<MonitorClient> monitor_client();

}  // namespace harvel::crash
