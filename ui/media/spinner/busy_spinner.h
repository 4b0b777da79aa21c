#pragma once
// The ring the media dialogs turn beside a status line while their work
// runs: a full ring in the theme's table-line colour with a three-quarter
// arc in its accent over it, turning at 5 radians a second by the frame's
// input time. Drawing it asks for the next frame at once, so the window
// repaints for as long as the caller draws it.

#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::media {

// Where the dialogs put it: 18 points right of the text column's left
// edge and 4 points above the status text's line, whose text then starts
// 31 points right of that edge.
inline constexpr float spinner_radius = 6;
inline constexpr float spinner_column_offset = 18;
inline constexpr float spinner_rise = 4;
inline constexpr float spinner_text_offset = 31;

// Points, before the mirror of a right-to-left layout.
void busy_spinner(memory::WidgetUi& ui, memory::Point centre, float radius);

}  // namespace harvel::ui::media
