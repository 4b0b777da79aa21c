#pragma once
// The one scroll bar of the program, for tables, panes, text boxes and
// edits alike: drawn in the theme's scroll colours, whole in the classic
// look, else as a thin line until the pointer comes over it (then a pill
// with arrows). Arrow and track presses repeat while held, the thumb
// drags (its grab distance kept under the bar's id and "grab" while the
// button is down) and the offset never leaves 0 … max(content − visible,
// 0). Inside a right-to-left frame a horizontal bar runs from its right
// edge. Rectangles are where the bar is seen (callers mirror them).

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::scroll::winui {

// Content, visible length, step and offset share the caller's unit (lines
// or points); true when the offset changed in this frame.
bool scroll_bar_core(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& rect, bool vertical, float content,
                     float visible, float step, float& offset);

// The 17-point square where a vertical and a horizontal bar meet, from
// (x, y), mirrored inside a right-to-left frame.
void scroll_corner(memory::WidgetUi& ui, float x, float y);

}  // namespace harvel::ui::scroll::winui
