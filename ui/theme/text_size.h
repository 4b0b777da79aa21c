#pragma once
// The text size rule for Chinese, Japanese and Korean interfaces: their
// scripts need more pixels, so a size below the theme's font.cjk is raised
// to it there. Every routine that picks a text size passes it through.

#include <string_view>

#include "ui/theme/sizes.h"

namespace harvel::ui::theme {

// For the interface language `language`, with the least size `font_cjk`
// (a NaN least size leaves every size as it is).
float text_size_for_language(float size, std::string_view language, float font_cjk);
// For the current interface language and the published theme.
float text_size_for_language(float size);

}  // namespace harvel::ui::theme
