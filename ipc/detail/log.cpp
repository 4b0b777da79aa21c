// The logger behind the refusals: the one the program registered under
// "qrv_ipc", else one of its own on standard error.

#include "ipc/detail/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace harvel::ipc::detail {

namespace {

constexpr const char* log_target = "qrv_ipc";

// The program's own logger under this name when it set one up first, else
// one on standard error.
std::shared_ptr<spdlog::logger> channel_log() {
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

void log_refusal(std::string_view reason) {
    if (auto logger = channel_log()) logger->info("ipc: refused a connection: {}", reason);
}

}  // namespace harvel::ipc::detail
