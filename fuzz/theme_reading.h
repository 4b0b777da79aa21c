#pragma once
// What the theme programs share: a theme file's text read by the reader
// of its format (the path's extension), then applied over the classic
// look with the contrast repair, as a file theme is at its load.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/theme.h"
#include "ui/theme/files/contrast_repair.h"
#include "ui/theme/files/document_apply.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::fuzz {

inline void read_theme(const std::filesystem::path& name, std::string_view text) {
    const auto parsed = ui::theme::themefile::parse(name, text);
    if (!parsed || !parsed->document.is_object()) return;
    const ui::theme::Theme& classic = ui::theme::classic_theme();
    ui::theme::Theme theme = classic;
    std::vector<std::string> messages;
    ui::theme::themefile::apply_document(theme, parsed->document, messages);
    ui::theme::themefile::repair_contrast(theme, classic, messages);
}

}  // namespace harvel::fuzz
