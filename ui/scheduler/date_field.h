#pragma once
// The once-at date field: a sunken box with the date's weekday, month, day
// and year as segments in the regional order and a drop button at its end
// that opens the month calendar under it. A click focuses a segment; Up,
// Down and the wheel step it, Left and Right move between segments, digits
// are typed into it. It shares the page's keyboard state with the two
// time pickers. Mirrored inside a right-to-left frame.

#include <chrono>
#include <string_view>

#include "app/scheduler/date_field.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::scheduler {

using app::scheduler::Date;
using app::scheduler::DateFieldState;

inline constexpr float date_field_min_width = 188;
inline constexpr float drop_button_width = 20;

// A segment's text at (x, y) (the text line), filled as selected when it
// is focused and enabled; its rectangle, 1 point wider on both sides, from
// 11 above the line to 3 below.
memory::Rect draw_date_segment(memory::WidgetUi& ui, float x, float y, std::string_view text, bool focused,
                               bool enabled);

// Keeps the state in step with the keyboard focus of a field's box: its id
// and the first segment when it gains the focus, none when it loses it.
void date_field_focus(memory::WidgetUi& ui, const memory::Response& box, std::string_view id, DateFieldState& state);

// Draws the field; the form's date changes by the keys, the wheel and
// typed digits, and its drop button opens and closes the calendar. While
// the calendar is open the keys are its own. Returns the box.
memory::Rect date_field(memory::WidgetUi& ui, float x, float top, float bottom, Date& date, bool enabled,
                        DateFieldState& state);

// The open calendar under the field's box, drawn after the rest of the
// page so that it lies over it: a pick sets the date and closes it, as
// Escape and a press outside the field and the calendar do. Its shown
// month and cursor last in the window memory while it stays open.
void once_at_calendar(memory::WidgetUi& ui, const memory::Rect& box, Date& date, const Date& today);

// Whether the "once-at" calendar is open.
bool calendar_open(memory::WidgetUi& ui);

}  // namespace harvel::ui::scheduler
