#pragma once
// The application's side of crash reporting with a window: the set-up at
// start (the monitor, the first Session, the native handler, the panic
// hook), the Session itself, the periodic AppState, the closing notice
// and the panic report. Before the set-up, or when it gave up, every
// sender here is silent.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "crash/records.h"

namespace harvel::app {

crash::Session build_session(std::string_view language, bool dark);

// Starts the monitor and returns without waiting for it to listen: the
// link is made on a thread of its own, and until then a crash is one
// without a monitor.
void start_crash_reports(const std::filesystem::path& data_folder, crash::Session session,
                         bool started_with_session);

// Waits until the monitor's link is made or given up (at most 5 s).
void await_crash_link();

// What draws the window and why, kept in the Session and sent again.
void report_renderer(std::string_view renderer);

void report_app_state(std::uint64_t downloads, std::uint64_t running, std::uint64_t queues,
                      std::vector<std::string> windows, float scale);

// Once per process: "closing" logged, Closing sent, the log flushed.
void notify_monitor_closing();

// A panic (an exception escaping a thread, or crash::fatal): logged, and
// the first one sent with a dump of the process at that moment.
void report_panic(std::string_view message, std::string_view location);

}  // namespace harvel::app
