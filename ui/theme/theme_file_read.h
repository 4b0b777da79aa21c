#pragma once
// Reading a theme by name: the built-in theme texts, the files of the
// themes folder and pywal's colour file. What a reading gives the code
// that applies it: the record, the problems met on the way (none of which
// stopped it) and, for pywal's file, where the colours came from.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/pywal_source.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme {

struct ThemeReading {
    Theme theme;
    std::vector<std::string> problems;
    std::optional<PywalSource> pywal;
};

// The failure is the user text of why no theme came of the name.
std::expected<ThemeReading, std::string> theme_file_read(std::string_view name);

}  // namespace harvel::ui::theme
