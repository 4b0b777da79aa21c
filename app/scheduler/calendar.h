#pragma once
// The once-at calendar's rules apart from its drawing: the grid's first
// day, the heading, and the keyboard cursor's moves.

#include <chrono>
#include <cstdint>
#include <string>

namespace harvel::app::scheduler {

using Date = std::chrono::year_month_day;

inline constexpr int calendar_cells = 42;  // 6 rows of 7

enum class CalendarKey : std::uint8_t { Left, Right, Up, Down, PageUp, PageDown };

// The regional first day of the week (0 Sunday) on or before the first of
// the shown month.
Date first_cell(const Date& shown_month, std::uint8_t week_start);
Date cell_date(const Date& shown_month, std::uint8_t week_start, int cell);

// "{month} {year}", the year kept left to right.
std::string calendar_heading(const Date& shown_month);

struct CalendarView {
    Date shown_month;  // always the 1st
    Date cursor;
    bool operator==(const CalendarView&) const = default;
};

// A key's move of the cursor (Left and Right swap right to left); the
// shown month follows the cursor into another month.
CalendarView move_cursor(CalendarView view, CalendarKey key, bool right_to_left);

}  // namespace harvel::app::scheduler
