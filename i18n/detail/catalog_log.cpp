// The logger behind the row warnings: the one the program's log set-up
// registered under the target, else one of its own on standard error.

#include "i18n/detail/catalog_log.h"

#include "logging/logger.h"

namespace harvel::i18n {

void log_row_warning(std::string_view warning) {
    static const auto logger = logging::logger(catalog_log_target);
    logger->warn("translation catalog: {}; row skipped", warning);
}

}  // namespace harvel::i18n
