#include "platform/app_log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace harvel::platform {

namespace {

constexpr const char* log_target = "qrv_app";

std::shared_ptr<spdlog::logger> app_log() {
    static const std::shared_ptr<spdlog::logger> logger = []() -> std::shared_ptr<spdlog::logger> {
        if (auto existing = spdlog::get(log_target)) return existing;
        try {
            return spdlog::stderr_logger_mt(log_target);
        } catch (const spdlog::spdlog_ex&) {
            return spdlog::get(log_target);
        }
    }();
    return logger;
}

}  // namespace

void app_log_info(std::string_view line) {
    if (auto logger = app_log()) logger->info("{}", line);
}

void app_log_warning(std::string_view line) {
    if (auto logger = app_log()) logger->warn("{}", line);
}

}  // namespace harvel::platform
