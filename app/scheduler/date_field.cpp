// The once-at date field's segments, steps and typed digits; see
// date_field.h.

#include "app/scheduler/date_field.h"

#include <algorithm>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/schedule/schedule_dates.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;

// The weekday also gets 2, though digits typed on it change no date; they are just collected and
// dropped at the second.
std::size_t max_typed(DateSegment segment) { return segment == YearSegment ? 4 : 2; }

// The results read "Tuesday, March 5, 2024" for Mdy, "Tuesday, 5 March 2024" for Dmy and "2024
// March 5, Tuesday" for Ymd. It must agree with `segment_order`, since the comma belongs to
// whatever follows the segment there.
bool comma_after(DateSegment segment, platform::DateOrder order) {
    if (segment == WeekdaySegment) return order != platform::DateOrder::Ymd;
    if (segment == DaySegment) return order != platform::DateOrder::Dmy;
    return false;
}

std::string with_comma(std::string text, DateSegment segment, platform::DateOrder order) {
    if (comma_after(segment, order)) text += i18n::tr(",");
    return text;
}

}  // namespace

std::array<DateSegment, 4> segment_order(platform::DateOrder order) {
    switch (order) {
    case platform::DateOrder::Mdy: return {WeekdaySegment, MonthSegment, DaySegment, YearSegment};
    case platform::DateOrder::Ymd: return {YearSegment, MonthSegment, DaySegment, WeekdaySegment};
    // Dmy shares the return below the switch, which also covers a value outside the enumeration.
    case platform::DateOrder::Dmy: break;
    }
    return {WeekdaySegment, DaySegment, MonthSegment, YearSegment};
}

std::string month_name(unsigned month) {
    static constexpr std::array<std::string_view, 12> names{"January", "February", "March",     "April",
                                                            "May",     "June",     "July",      "August",
                                                            "September", "October", "November", "December"};
    // Clamped so that the index stays inside the table: 0 gives January and 13 gives December.
    return i18n::tr(names[std::clamp(month, 1U, 12U) - 1]);
}

std::string weekday_name(unsigned weekday) {
    static constexpr std::array<std::string_view, 7> names{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
    // The remainder keeps the index in range, so 7 is Sunday again, like 0.
    return i18n::tr(names[weekday % 7]);
}

std::string weekday_short_name(unsigned weekday) {
    static constexpr std::array<std::string_view, 7> names{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    return i18n::tr(names[weekday % 7]);
}

std::string segment_text(const Date& date, DateSegment segment, platform::DateOrder order) {
    switch (segment) {
    case WeekdaySegment:
        return with_comma(weekday_name(chrono::weekday(chrono::sys_days(date)).c_encoding()), segment, order);
    case MonthSegment: return month_name(static_cast<unsigned>(date.month()));
    case DaySegment:
        return with_comma(i18n::ui_digits(std::to_string(static_cast<unsigned>(date.day()))), segment, order);
    case YearSegment: break;
    }
    return i18n::ui_digits(std::to_string(static_cast<int>(date.year())));
}

std::string segment_measure(const Date& date, DateSegment segment, platform::DateOrder order) {
    if (segment == YearSegment) return i18n::ui_digits("0000");
    return segment_text(date, segment, order);
}

// From 29 February 2024, the year 2023 gives none; the date is not moved to the 28th as
// `add_months` would do.
std::optional<Date> date_with_year(const Date& date, int year) {
    const Date moved{chrono::year(year), date.month(), date.day()};
    if (!moved.ok()) return std::nullopt;
    return moved;
}

Date add_months(const Date& date, int months) {
    const auto [year, month, day] = model::scheduler::add_months(
        {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())},
        months);
    return Date{chrono::year(year), chrono::month(month), chrono::day(day)};
}

Date step_date(const Date& date, DateSegment segment, int step) {
    if (step == 0) return date;
    if (segment == MonthSegment) return add_months(date, step);
    // Twelve months and not `date_with_year`, so a step from 29 February 2024 lands on 28 February
    // 2025 where the other would give none.
    if (segment == YearSegment) return add_months(date, step * 12);
    return Date(chrono::sys_days(date) + chrono::days(step));
}

void move_segment(DateFieldState& state, int delta, platform::DateOrder order) {
    const auto segments = segment_order(order);
    // `field` holds a segment's value, not its place on screen, so the move goes through the
    // display order. In Dmy the day has value 2 but stands at place 1, and Right takes it to place
    // 2, the month. The signed type lets a step left of place 0 be clamped.
    const auto at = std::ranges::find(segments, static_cast<DateSegment>(state.field)) - segments.begin();
    const auto next = std::clamp<std::ptrdiff_t>(at + delta, 0, static_cast<std::ptrdiff_t>(segments.size()) - 1);
    state.field = segments[static_cast<std::size_t>(next)];
    // Digits typed so far belong to the segment being left; kept, they would become the start of
    // the next one's number.
    state.typed.clear();
}

bool type_date_digit(Date& date, DateFieldState& state, char32_t typed) {
    // A digit of any script (۳ typed on a Persian keyboard) is its ASCII digit.
    const auto digit = i18n::digit_value(typed);
    if (!digit) return false;
    const auto segment = static_cast<DateSegment>(state.field);
    // Stored as ASCII, which the loop below relies on when it rebuilds the number from all digits
    // typed so far.
    state.typed.push_back(static_cast<char>('0' + *digit));
    unsigned number = 0;
    for (const char c : state.typed) number = number * 10 + static_cast<unsigned>(c - '0');
    if (segment == YearSegment && state.typed.size() == 4) {
        // The year waits for its fourth digit, so typing 2, 0, 2 leaves the date alone. A year
        // without the current day, such as 2023 for 29 February, changes nothing.
        if (const auto moved = date_with_year(date, static_cast<int>(number))) date = *moved;
    } else if (segment == DaySegment && number < 32) {
        // The day follows each digit: 1 then 5 gives the 1st, then the 15th. A 0 counts as 1. A
        // number the month lacks is passed over, so 3 then 1 in April stays on the 3rd.
        const Date moved{date.year(), date.month(), chrono::day(std::max(number, 1U))};
        if (moved.ok()) date = moved;
    } else if (segment == MonthSegment) {
        // The month follows each digit too, clamped: 1 gives January, a following 2 December, and
        // 19 also December.
        const chrono::month month(std::clamp(number, 1U, 12U));
        const Date kept{date.year(), month, date.day()};
        // A day missing from the new month becomes the 1st, not the month's last: 31 March with 4
        // typed gives 1 April.
        date = kept.ok() ? kept : Date{date.year(), month, chrono::day(1)};
    }
    // A segment counts as full by its digits, even when their number was refused, so the next
    // digit starts afresh. A single 5 on the day still waits for a second digit.
    if (state.typed.size() < max_typed(segment)) return false;
    state.typed.clear();
    return true;
}

}  // namespace harvel::app::scheduler
