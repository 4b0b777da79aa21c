#pragma once
// Every component logs through `logger(target)`: one spdlog logger per
// target, named by it (e.g. `qrv_crash::client`), its level set from the
// filter, all of them writing through the one sink of this component. Until
// the process sets up its log file, warnings and errors go to the standard
// error stream.

#include <spdlog/logger.h>

#include <functional>
#include <memory>
#include <string_view>

#include "logging/log_filter.h"
#include "logging/log_writer.h"

namespace harvel::logging {

std::shared_ptr<spdlog::logger> logger(std::string_view target);

// True once the process has set up its log (a file or another writer).
bool log_destination_installed();

// Takes each finished line, redacted and ended by a line feed; called from
// any thread that logs, so it must be safe to call from several at once.
using LineDestination = std::function<void(std::string_view line)>;

namespace detail {

// As install_log_destination, for a destination of the caller's own.
bool install_line_destination(LineDestination destination, LogFilter filter);

// Hands every line from now on to `writer` and sets every logger's level,
// existing and future, from `filter`. False when a destination was already
// installed in this process; it stays.
bool install_log_destination(LogWriter writer, LogFilter filter);

}  // namespace detail

}  // namespace harvel::logging
