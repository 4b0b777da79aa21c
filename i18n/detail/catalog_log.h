#pragma once
// Where the catalogue's row warnings go: the log target "weft_i18n" at
// warning level, so a bad row never reaches a window.

#include <string_view>

namespace harvel::i18n {

inline constexpr std::string_view catalog_log_target = "weft_i18n";

void log_row_warning(std::string_view warning);

}  // namespace harvel::i18n
