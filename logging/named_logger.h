#pragma once
// For components whose lines must be seen even in programs that never set
// up the log: once the process has set up its log, the logger of `target`
// there, like every other component's; before that, one of our own on
// standard error for that target. Look it up for each line: the answer
// changes when the log is set up.

#include <spdlog/logger.h>

#include <memory>

namespace harvel::logging {

std::shared_ptr<spdlog::logger> registered_or_stderr_logger(const char* target);

}  // namespace harvel::logging
