#include "i18n/detail/catalog_log.h"

#include "logging/logger.h"

namespace harvel::i18n {

void log_row_warning(std::string_view warning) {
    static const auto logger = logging::logger(catalog_log_target);
    logger->warn("translation catalog: {}; row skipped", warning);
}

}  // namespace harvel::i18n
