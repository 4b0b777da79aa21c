#pragma once
// The scheduler's time-of-day picker: a sunken box with the hour, minute
// and second (and AM/PM with the 12-hour clock) as fields, and the up-down
// arrows at its end. A click selects a field; Up, Down, the wheel and the
// arrows step it, Left and Right move between fields, and digits and
// "a"/"p" are typed into it. The pickers of one window share one state,
// so only the focused one takes keys. Mirrored inside a right-to-left frame.

#include <string_view>

#include "model/records/queue.h"
#include "model/schedule/time_picker_values.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using model::TimeOfDay;
using model::scheduler::TimePickerState;

// How much wider the box is drawn than `rect`: a translated AM/PM label
// wider than "AM" and "PM", rounded up to the next point; 0 with 24 hours.
float time_picker_extra(memory::WidgetUi& ui, std::uint8_t hour, bool clock24);

// The box actually drawn for `rect` (widened at its end).
memory::Rect time_picker_box(memory::WidgetUi& ui, const memory::Rect& rect, std::uint8_t hour, bool clock24);

// Draws a field's text at (x, y) and returns its rectangle (x − 1 to
// x + width + 1, y − 11 to y + 3), filled as selected when it is.
memory::Rect time_field(memory::WidgetUi& ui, float x, float y, std::string_view text, bool selected, bool enabled);

void time_picker(memory::WidgetUi& ui, const memory::Rect& rect, TimeOfDay& time, bool enabled, std::string_view id,
                 TimePickerState& state);

// Keeps the state in step with the keyboard focus of the picker's box.
void time_picker_focus(memory::WidgetUi& ui, const memory::Response& box, std::string_view id, TimePickerState& state);

}  // namespace harvel::ui::choice::winui
