#pragma once
// A theme record or one palette written out as TOML, every field in record
// order, colours as color_hex writes them: the golden files' form.

#include <string>

#include "ui/theme/theme.h"

namespace harvel::ui::theme::testing {

std::string palette_toml(const Palette& palette);
std::string theme_toml(const Theme& theme);

// The golden file's text; with HARVEL_WRITE_GOLDEN=1 in the environment
// `text` is written there first (to renew a golden file by hand).
std::string golden(const std::string& file_name, const std::string& text);

}  // namespace harvel::ui::theme::testing
