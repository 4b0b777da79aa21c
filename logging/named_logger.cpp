#include "logging/named_logger.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace harvel::logging {

std::shared_ptr<spdlog::logger> registered_or_stderr_logger(const char* target) {
    if (auto existing = spdlog::get(target)) return existing;
    try {
        return spdlog::stderr_logger_mt(target);
    } catch (const spdlog::spdlog_ex&) {
        // Another thread registered it first.
        return spdlog::get(target);
    }
}

}  // namespace harvel::logging
