#pragma once
// For components whose lines must be seen even in programs that never set
// up the log: the logger a program registered under `target`, else one of
// our own on standard error, made once.

#include <spdlog/logger.h>

#include <memory>

namespace harvel::logging {

std::shared_ptr<spdlog::logger> registered_or_stderr_logger(const char* target);

}  // namespace harvel::logging
