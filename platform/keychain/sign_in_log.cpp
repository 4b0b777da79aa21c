#include "platform/keychain/sign_in_log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace harvel::platform::secrets {

namespace {

constexpr const char* log_target = "qrv_app";

// The program's own logger under this name when it set one up first, else
// one on standard error.
std::shared_ptr<spdlog::logger> sign_in_log() {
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

void log_info(std::string_view line) {
    if (auto logger = sign_in_log()) logger->info("{}", line);
}

void log_warning(std::string_view line) {
    if (auto logger = sign_in_log()) logger->warn("{}", line);
}

}  // namespace harvel::platform::secrets
