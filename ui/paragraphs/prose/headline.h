#pragma once
// The band a dialog opens with: the program's 48-point icon, a bold title
// (cut with "...", whole as its tip) and a muted sub-line of up to two
// lines in 84 points. A longer sub-line makes the band 14 points taller
// per line from the next frame on, through the dialog's "grow" value.

#include <string_view>

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::paragraphs::winui {

inline constexpr float headline_height = 84;  // points, with a sub-line of two lines
inline constexpr float headline_pitch = 14;   // points per sub-line

// The band's extra height as it was at the frame's start: the dialog's
// body starts at y + 84 + extra.
float headline(memory::WidgetUi& ui, float x, float y, float width, std::string_view dialog_key,
               std::string_view title, std::string_view sub_line);

}  // namespace harvel::ui::paragraphs::winui
