// The logger behind the row warnings: the one the program's log set-up
// registered under the target, else one of its own on standard error.

#include "i18n/detail/catalog_log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <string>

namespace harvel::i18n {

namespace {

// The program's log set-up may register the target first; until then the
// warnings go to the standard error stream.
std::shared_ptr<spdlog::logger> catalog_logger() {
    static const std::shared_ptr<spdlog::logger> logger = [] {
        const std::string name(catalog_log_target);
        if (auto existing = spdlog::get(name)) return existing;
        try {
            return spdlog::stderr_logger_mt(name);
        } catch (const spdlog::spdlog_ex&) {
            return spdlog::get(name);  // registered meanwhile by another thread
        }
    }();
    return logger;
}

}  // namespace

void log_row_warning(std::string_view warning) {
    if (const auto logger = catalog_logger())
        logger->warn("translation catalog: {}; row skipped", warning);
}

}  // namespace harvel::i18n
