#pragma once
// The once-at calendar: a popup of one month with its heading and the
// "<" and ">" buttons, the weekday headings from the regional first day,
// six weeks of days and the "Today" link. The form's date is filled, today
// outlined and the keyboard cursor framed; a click on a day, Enter or
// "Today" picks. Every x mirrored right to left.

#include <optional>

#include "app/scheduler/calendar.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::scheduler {

using app::scheduler::Date;

inline constexpr float calendar_width = 208;
inline constexpr float calendar_height = 184;
inline constexpr float cell_width = 28;
inline constexpr float cell_height = 19;

// Draws the calendar in `rect` (left-to-right terms) and takes its keys;
// the shown month and the cursor move in place. The picked date, if any.
std::optional<Date> date_picker(memory::WidgetUi& ui, const memory::Rect& rect, Date& shown_month, Date& cursor,
                                const Date& selected, const Date& today);

}  // namespace harvel::ui::scheduler
