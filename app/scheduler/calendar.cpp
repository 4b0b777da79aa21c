// The calendar's grid and cursor; see calendar.h.

#include "app/scheduler/calendar.h"

#include "app/scheduler/date_field.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;

// Counting in whole days carries over month and year ends: 31 December plus 1 is 1 January.
Date plus_days(const Date& date, int days) { return Date(chrono::sys_days(date) + chrono::days(days)); }

}  // namespace

Date first_cell(const Date& shown_month, std::uint8_t week_start) {
    const Date first = shown_month.year() / shown_month.month() / chrono::day(1);
    const unsigned weekday = chrono::weekday(chrono::sys_days(first)).c_encoding();
    // Steps back by the distance from the week's first day to the 1st. With a Wednesday 1st (3)
    // and weeks from Monday (1), (3 + 7 - 1) % 7 = 2 days back. The added 7 keeps the unsigned
    // subtraction from wrapping, and when the 1st is itself the week's first day the grid starts
    // on it.
    return plus_days(first, -static_cast<int>((weekday + 7 - week_start % 7) % 7));
}

Date cell_date(const Date& shown_month, std::uint8_t week_start, int cell) {
    return plus_days(first_cell(shown_month, week_start), cell);
}

std::string calendar_heading(const Date& shown_month) {
    const std::string year = i18n::ui_digits_ltr(std::to_string(static_cast<int>(shown_month.year())));
    return i18n::format_named(i18n::tr("{month} {year}"),
                              {{"month", month_name(static_cast<unsigned>(shown_month.month()))}, {"year", year}});
}

CalendarView move_cursor(CalendarView view, CalendarKey key, bool right_to_left) {
    switch (key) {
    case CalendarKey::Left: view.cursor = plus_days(view.cursor, right_to_left ? 1 : -1); break;
    case CalendarKey::Right: view.cursor = plus_days(view.cursor, right_to_left ? -1 : 1); break;
    case CalendarKey::Up: view.cursor = plus_days(view.cursor, -7); break;
    case CalendarKey::Down: view.cursor = plus_days(view.cursor, 7); break;
    // A month's move cuts the day back, and the cut stays: from 31 March, PageUp gives the last of
    // February, and PageDown then gives that same day number in March.
    case CalendarKey::PageUp: view.cursor = add_months(view.cursor, -1); break;
    case CalendarKey::PageDown: view.cursor = add_months(view.cursor, 1); break;
    }
    // Built from the cursor with day 1, which keeps `shown_month` on the 1st. If the view showed
    // some other month before the key, it returns to the cursor's.
    const Date month_of_cursor = view.cursor.year() / view.cursor.month() / chrono::day(1);
    if (month_of_cursor != view.shown_month) view.shown_month = month_of_cursor;
    return view;
}

}  // namespace harvel::app::scheduler
