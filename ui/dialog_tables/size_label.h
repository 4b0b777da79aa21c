#pragma once
// The tables' size text: `size_text` with two blanks between number and
// unit. Until the dialog frame's own `size_label` is on main this is the
// one place that makes it, so the swap is one line.

#include <cstdint>
#include <string>

#include "model/display_texts.h"

namespace harvel::ui::dialog_tables {

inline std::string size_label(std::uint64_t bytes) {
    std::string text = model::size_text(bytes);
    if (const std::size_t blank = text.find(' '); blank != std::string::npos) text.insert(blank, 1, ' ');
    return text;
}

}  // namespace harvel::ui::dialog_tables
