#pragma once
// Text on a control's face, placed in window coordinates: the caption of
// a push button (whose rectangle a row has already mirrored) and the
// 1-point underline under its access key, in the body font.

#include <cstddef>
#include <string_view>

#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

// The text's left edge lands at x whether or not a mirror frame is active.
void paint_face_text(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour);
// Under the character at `key_byte` of the text painted at (x, y).
void paint_key_underline(memory::WidgetUi& ui, std::string_view text, std::size_t key_byte, float x, float y,
                         theme::Colour colour);

}  // namespace harvel::ui::buttons::winui
