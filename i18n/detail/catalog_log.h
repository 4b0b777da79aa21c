#pragma once
// Where the catalogue's warnings go: the log target "weft_i18n" at
// warning level, so a bad row never reaches a window.

#include <string_view>

namespace harvel::i18n {

inline constexpr std::string_view catalog_log_target = "weft_i18n";

void log_row_warning(std::string_view warning);
// A warning of a whole locale, such as one without plural rules.
void log_catalog_warning(std::string_view warning);

}  // namespace harvel::i18n
