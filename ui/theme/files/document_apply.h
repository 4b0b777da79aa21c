#pragma once
// What a theme document's keys do to the theme it inherits: seeds, the
// contrast, colour tables, sizes, controls and the icon keys, in key
// order, every unusable key a message. Shared by the file reader and the
// built-in themes; the own-icons folder and "inherits" are the caller's.

#include <string>
#include <vector>

#include "ui/theme/files/document.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme::themefile {

// `document` is a table; messages are appended in the order they arise.
void apply_document(Theme& theme, const Document& document, std::vector<std::string>& messages);

}  // namespace harvel::ui::theme::themefile
