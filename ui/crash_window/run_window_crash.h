#pragma once
// The crash monitor's window: the language, interface size and look of the
// data folder's settings, the window "Harvel crash report" drawn each frame
// over the report job's state until it is closed. Close cancels the job's
// symbol download and search; the monitor waits for the job after this.

#include <optional>

#include "app/crashui/monitor_main.h"

namespace harvel::ui::crash_window {

// None without a display (the monitor stays window-less); 1 with
// "Error: {error}" when the window does not open or run; else 0.
std::optional<int> run_window_crash(app::CrashWindowInput& input);

}  // namespace harvel::ui::crash_window
