#pragma once
// A long read-only text in a box the caller painted as a read-only field
// (the crash report, the release notes): broken into lines to the box's
// width, scrolled line by line by the wheel, the scroll keys (whatever has
// the keyboard focus: its callers hold no other key-driven list) and a
// vertical bar at its trailing side once the text has more lines than fit.
// With the bar the text wraps 15 points narrower, and the scroll range
// counts the lines at that width. The offset, in lines, is kept under the
// box's id.

#include <cstddef>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::scroll::winui {

// A text such as a report or a log keeps its left-to-right reading in a
// right-to-left interface: each shown line is isolated left to right.
enum class LineDirection { interface, left_to_right };

// The text's wrapped lines, line i at text position y + i × line height,
// starting at x (inside a right-to-left frame at the mirror image of the
// right bound); the number of lines. Nothing shows under an empty clip.
std::size_t wrapped_lines(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour,
                          float right, float line_height, LineDirection direction = LineDirection::interface);

void scrolled_text(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& rect, std::string_view text,
                   theme::Colour colour, float line_height, bool keyboard_scrolling,
                   LineDirection direction = LineDirection::interface);

}  // namespace harvel::ui::scroll::winui
