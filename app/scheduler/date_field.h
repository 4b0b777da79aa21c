#pragma once
// The once-at date field's rules apart from its drawing: the four segments
// (weekday, month, day, year) in the regional order with their texts, a
// step of the arrows or the wheel, digits typed on a segment, and the
// move between segments. The field shares the time pickers' keyboard
// state, so one of the page's three fields at a time takes keys; for the
// date field the state's `field` is the focused segment.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/schedule/time_picker_values.h"
#include "platform/regional.h"

namespace harvel::app::scheduler {

using DateFieldState = model::scheduler::TimePickerState;
using Date = std::chrono::year_month_day;

inline constexpr std::string_view once_at_id = "once-at";

enum DateSegment : std::uint8_t { WeekdaySegment = 0, MonthSegment = 1, DaySegment = 2, YearSegment = 3 };

// The segments from left to right in an order.
std::array<DateSegment, 4> segment_order(platform::DateOrder order);

// A segment's text: the weekday and the day carry the order's comma.
std::string segment_text(const Date& date, DateSegment segment, platform::DateOrder order);
// The text whose width the segment takes: "0000" for the year, else the
// text itself (a one-digit day leaves no blank before the month).
std::string segment_measure(const Date& date, DateSegment segment, platform::DateOrder order);

// The translated names; `weekday` counts from Sunday.
std::string month_name(unsigned month);
std::string weekday_name(unsigned weekday);
std::string weekday_short_name(unsigned weekday);

// The same month and day in another year; none when that day is not in it.
std::optional<Date> date_with_year(const Date& date, int year);
// `months` later or earlier, the day cut back to the month's last.
Date add_months(const Date& date, int months);

// Up (+1) or Down (−1) on a segment: a day on the weekday and the day, a
// month on the month, twelve months on the year.
Date step_date(const Date& date, DateSegment segment, int step);

// Right (+1) or Left (−1) in display order, stopping at either end; the
// typed digits are dropped.
void move_segment(DateFieldState& state, int delta, platform::DateOrder order);

// A digit typed on the focused segment; letters are ignored. True when the
// typed digits reached the segment's length (and were cleared).
bool type_date_digit(Date& date, DateFieldState& state, char32_t typed);

}  // namespace harvel::app::scheduler
