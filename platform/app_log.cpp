/*
 * Hands each line to the "qrv_app" logger, looked up anew per call, as an argument so that braces
 * in it stay plain text.
 */
#include "platform/app_log.h"

#include "logging/named_logger.h"

namespace harvel::platform {

namespace {

std::shared_ptr<spdlog::logger> app_log() { return logging::registered_or_stderr_logger("qrv_app"); }

}  // namespace

void app_log_info(std::string_view line) {
    if (auto logger = app_log()) logger->info("{}", line);
}

void app_log_warning(std::string_view line) {
    if (auto logger = app_log()) logger->warn("{}", line);
}

}  // namespace harvel::platform
