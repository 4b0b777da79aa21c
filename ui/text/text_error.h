#pragma once
// What can go wrong in the text engine as a whole. Single fonts that fail
// are passed over and logged, never returned: text still draws without them.

#include <string>

namespace harvel::ui::text {

enum class TextError {
    freetype_unavailable,  // FT_Init_FreeType failed: out of memory
};

std::string user_text(TextError error);

}  // namespace harvel::ui::text
