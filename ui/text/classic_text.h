#pragma once
// The classic menu font's measure and the font file behind a family of the
// classic look. The classic font is the proportional family's lead font at
// 12 pixels, shaped in Classic mode (whole-pixel advances).

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/text/font_set.h"

namespace harvel::ui::text {

inline constexpr float classic_font_pixels = 12;

// "segoeui.ttf" for the proportional and monospace families, "tahoma.ttf",
// "tahomabd.ttf" and "arialbd.ttf" for the kit's named families, else none.
std::optional<std::string_view> font_file_for_family(std::string_view family);

// The classic font's face: the proportional family's lead; none without fonts.
const FontFace* classic_font(const FontSet& fonts);

// The text's width in pixels in the classic font.
std::uint32_t measure_classic_text(const FontSet& fonts, std::string_view text);
// The same, kept per thread for the life of the thread.
std::uint32_t classic_text_width(const FontSet& fonts, std::string_view text);

}  // namespace harvel::ui::text
