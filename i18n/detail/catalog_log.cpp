// The logger behind the catalogue's warnings: the one the program's log set-up
// registered under the target, else one of its own on standard error.

#include "i18n/detail/catalog_log.h"

#include "logging/logger.h"

namespace harvel::i18n {

namespace {

const std::shared_ptr<spdlog::logger>& catalog_logger() {
    static const auto logger = logging::logger(catalog_log_target);
    return logger;
}

}  // namespace

void log_row_warning(std::string_view warning) {
    catalog_logger()->warn("translation catalog: {}; row skipped", warning);
}

void log_catalog_warning(std::string_view warning) {
    catalog_logger()->warn("translation catalog: {}", warning);
}

}  // namespace harvel::i18n
