#pragma once
// A process's log file: the window program and `harvel --headless` log to
// `logs/qrv.log`, the crash monitor to `logs/monitor.log`, in the data
// folder; the command line logs to no file. Paths that end the process
// flush the log first, or its last lines are lost.

#include <chrono>
#include <filesystem>
#include <string_view>

namespace harvel::logging {

// Starts the log's thread and sends every logger's lines to `<name>.log`,
// filtered by QRV_LOG (read here, once) or the built-in filter when QRV_LOG
// is unset or not a filter. False when the file cannot be opened or logging
// was already set up in this process; the process then goes on as before.
bool init_logging(const std::filesystem::path& data_folder, std::string_view log_name);

// True when every line logged before the call is written within `limit`,
// or when this process never set up logging.
bool flush_log(std::chrono::milliseconds limit);

}  // namespace harvel::logging
