#pragma once
// The five text styles (small, body, button, monospace, heading): the
// family and size in which our own text engine draws a text of each
// style. ImGui's font atlas is not involved: it holds only ImGui's
// built-in font, which is never drawn.

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/theme/sizes.h"

namespace harvel::ui::theme {

enum class TextStyleKind : std::uint8_t { small, body, button, monospace, heading };

// Proportional is the interface family the font layer resolves; monospace
// is fontconfig's own alias.
enum class FontFamily : std::uint8_t { proportional, monospace };
inline constexpr std::string_view monospace_family_name = "monospace";

struct TextStyle {
    TextStyleKind style = TextStyleKind::body;
    FontFamily family = FontFamily::proportional;
    float size = 0;  // points

    bool operator==(const TextStyle&) const = default;
};

// Indexed by TextStyleKind.
using TextStyleTable = std::array<TextStyle, 5>;

// From a theme's font.small, font.body and font.heading, each through the
// CJK size rule for `language`.
TextStyleTable text_styles(const Sizes& sizes, std::string_view language);
// The published theme's, for the current interface language. Sizes are
// one record for both palettes, so the light and the dark mode share it.
TextStyleTable text_styles();

inline const TextStyle& text_style(const TextStyleTable& table, TextStyleKind style) {
    return table[static_cast<std::size_t>(style)];
}

}  // namespace harvel::ui::theme
