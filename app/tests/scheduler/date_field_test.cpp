// The once-at date field and its calendar without a display: the segments
// in the three regional orders, steps, typed digits and the cursor keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/scheduler/calendar.h"
#include "app/scheduler/date_field.h"
#include "i18n/ui_locale.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;
using platform::DateOrder;

// The year is signed, which lets the heading test pass -44. Each case has to name a day that
// exists, since nothing here checks the parts against each other.
Date ymd(int y, unsigned m, unsigned d) { return Date{chrono::year(y), chrono::month(m), chrono::day(d)}; }

// Joins the texts in the order they stand on screen, so one comparison covers both the place of
// each segment and its comma.
std::vector<std::string> shown(const Date& date, DateOrder order) {
    std::vector<std::string> texts;
    for (const DateSegment segment : segment_order(order)) texts.push_back(segment_text(date, segment, order));
    return texts;
}

TEST(DateFieldSegments, RegionalOrders) {
    const Date date = ymd(2026, 12, 15);
    using Texts = std::vector<std::string>;
    // The comma moves with the order: it follows a weekday that leads and a day that comes after
    // the month. A weekday at the end has none.
    EXPECT_EQ(shown(date, DateOrder::Dmy), (Texts{"Tuesday,", "15", "December", "2026"}));
    EXPECT_EQ(shown(date, DateOrder::Mdy), (Texts{"Tuesday,", "December", "15,", "2026"}));
    EXPECT_EQ(shown(date, DateOrder::Ymd), (Texts{"2026", "December", "15,", "Tuesday"}));
    // The measured text includes the comma, or the box would be too narrow for what it shows.
    EXPECT_EQ(segment_measure(date, DaySegment, DateOrder::Mdy), "15,");
    EXPECT_EQ(segment_measure(ymd(2027, 1, 4), DaySegment, DateOrder::Dmy), "4") << "no room for a second digit";
    // Zeros stand in for the real digits, so the width does not depend on the year shown.
    EXPECT_EQ(segment_measure(date, YearSegment, DateOrder::Mdy), "0000");
}

TEST(DateFieldSegments, RightAndLeftFollowDisplayOrderAndStop) {
    DateFieldState state;
    state.field = YearSegment;
    // A half-typed number is planted here because a move has to drop it; kept, it would join the
    // digits typed into the next segment.
    state.typed = "2";
    move_segment(state, 1, DateOrder::Ymd);
    EXPECT_EQ(state.field, MonthSegment);
    EXPECT_TRUE(state.typed.empty());
    move_segment(state, -1, DateOrder::Ymd);
    move_segment(state, -1, DateOrder::Ymd);
    EXPECT_EQ(state.field, YearSegment) << "stops at the first";
    state.field = DaySegment;
    // The same step under Ymd would reach the weekday, so this shows that the order passed in
    // decides the neighbour.
    move_segment(state, 1, DateOrder::Dmy);
    EXPECT_EQ(state.field, MonthSegment);
}

// Besides cutting the day back, steps carry over: January back one month is December of the year
// before. A step on the weekday moves by one day, from 1 March 2026 to 28 February.
TEST(DateFieldSteps, MonthAndYearCutTheDayBack) {
    const struct {
        Date from;
        DateSegment segment;
        int step;
        Date to;
    } cases[] = {
        {ymd(2028, 1, 31), MonthSegment, 1, ymd(2028, 2, 29)},
        {ymd(2027, 1, 31), MonthSegment, 1, ymd(2027, 2, 28)},
        {ymd(2028, 2, 29), YearSegment, 1, ymd(2029, 2, 28)},
        {ymd(2027, 1, 1), MonthSegment, -1, ymd(2026, 12, 1)},
        {ymd(2026, 12, 31), DaySegment, 1, ymd(2027, 1, 1)},
        {ymd(2026, 3, 1), WeekdaySegment, -1, ymd(2026, 2, 28)},
    };
    for (const auto& c : cases) EXPECT_EQ(step_date(c.from, c.segment, c.step), c.to);
}

// One key, the date expected after it, and the expected return of type_date_digit. True means the
// segment's number is finished, so the next digit begins a new one.
struct Typed {
    char digit;
    Date date;
    bool completed;
};

// One state lives through all the steps, so the digits build on each other. The date is a copy,
// which lets a caller start several runs from the same day.
void type_all(Date date, DateSegment segment, const std::vector<Typed>& steps) {
    DateFieldState state;
    state.field = segment;
    for (const Typed& step : steps) {
        EXPECT_EQ(type_date_digit(date, state, static_cast<char32_t>(step.digit)), step.completed) << step.digit;
        EXPECT_EQ(date, step.date) << "after " << step.digit;
    }
}

TEST(DateFieldDigits, YearChangesAtTheFourthDigit) {
    const Date start = ymd(2026, 12, 15);
    type_all(start, YearSegment,
             {{'2', start, false}, {'0', start, false}, {'2', start, false}, {'7', ymd(2027, 12, 15), true},
              {'1', ymd(2027, 12, 15), false}});
    // 29 February has no place in 2027: the year stays.
    const Date leap = ymd(2028, 2, 29);
    // The fourth digit still ends the entry, even though the year it makes is turned down.
    type_all(leap, YearSegment, {{'2', leap, false}, {'0', leap, false}, {'2', leap, false}, {'7', leap, true}});
}

TEST(DateFieldDigits, DayOnlyWhenItExists) {
    const Date february = ymd(2027, 2, 10);
    // The 3 counts at once as day 3. February has no 31, so the 1 ends the entry and leaves the 3,
    // and the 2 then starts afresh.
    type_all(february, DaySegment,
             {{'3', ymd(2027, 2, 3), false}, {'1', ymd(2027, 2, 3), true}, {'2', ymd(2027, 2, 2), false}});
    // A lone 0 shows day 1 until the second digit makes it 09.
    type_all(february, DaySegment, {{'0', ymd(2027, 2, 1), false}, {'9', ymd(2027, 2, 9), true}});
    type_all(february, DaySegment, {{'4', ymd(2027, 2, 4), false}, {'5', ymd(2027, 2, 4), true}});
}

TEST(DateFieldDigits, MonthKeepsTheDayOrTakesTheFirst) {
    // April has no 31st, so typing falls to day 1, unlike a month step, which takes the last day
    // of the shorter month.
    type_all(ymd(2026, 3, 31), MonthSegment, {{'4', ymd(2026, 4, 1), false}});
    // 1 gives January at once; 15 is past the last month and is taken as 12.
    type_all(ymd(2026, 3, 15), MonthSegment, {{'1', ymd(2026, 1, 15), false}, {'5', ymd(2026, 12, 15), true}});
    type_all(ymd(2026, 3, 15), MonthSegment, {{'0', ymd(2026, 1, 15), false}});
}

// A Persian keyboard types ۲۰۲۷ and an Arabic one ٢٠٢٧: the same year as 2027.
TEST(DateFieldDigits, DigitsOfEveryScriptTypeTheSameNumber) {
    for (const std::u32string year : {U"\u06F2\u06F0\u06F2\u06F7", U"\u0662\u0660\u0662\u0667", U"2\u06F0\u06627"}) {
        Date date = ymd(2026, 12, 15);
        DateFieldState state;
        state.field = YearSegment;
        for (const char32_t digit : year) type_date_digit(date, state, digit);
        EXPECT_EQ(date, ymd(2027, 12, 15));
    }
}

TEST(DateFieldDigits, WeekdayAndLettersChangeNothing) {
    const Date date = ymd(2026, 12, 15);
    // The digits change no date here, yet the second still reports the entry as finished.
    type_all(date, WeekdaySegment, {{'3', date, false}, {'1', date, true}});
    Date kept = date;
    DateFieldState state;
    state.field = DaySegment;
    EXPECT_FALSE(type_date_digit(kept, state, U'a'));
    EXPECT_EQ(kept, date);
    EXPECT_TRUE(state.typed.empty());
}

TEST(DateFieldCalendar, FirstCellIsTheRegionalWeekStart) {
    // December 2026 begins on a Tuesday.
    EXPECT_EQ(first_cell(ymd(2026, 12, 1), 0), ymd(2026, 11, 29));
    // The second argument counts weekdays from Sunday as 0. With Monday first, one day of November
    // leads the grid; with Tuesday first, none does.
    EXPECT_EQ(first_cell(ymd(2026, 12, 1), 1), ymd(2026, 11, 30));
    EXPECT_EQ(first_cell(ymd(2026, 12, 1), 2), ymd(2026, 12, 1));
    EXPECT_EQ(first_cell(ymd(2026, 12, 1), 6), ymd(2026, 11, 28));
    // Cell 41 is the last of six rows of seven: 30 November plus 41 days is 10 January.
    EXPECT_EQ(cell_date(ymd(2026, 12, 1), 1, 41), ymd(2027, 1, 10));
}

TEST(DateFieldCalendar, CursorKeys) {
    // The first date is the month on show, the second the cursor. Starting on the 31st makes
    // PageDown cut the day to 28 and makes Right turn the page. In a right-to-left layout, Left
    // goes forward.
    const CalendarView january{ymd(2027, 1, 1), ymd(2027, 1, 31)};
    const struct {
        CalendarKey key;
        bool rtl;
        CalendarView view;
    } cases[] = {
        {CalendarKey::PageDown, false, {ymd(2027, 2, 1), ymd(2027, 2, 28)}},
        {CalendarKey::PageUp, false, {ymd(2026, 12, 1), ymd(2026, 12, 31)}},
        {CalendarKey::Right, false, {ymd(2027, 2, 1), ymd(2027, 2, 1)}},
        {CalendarKey::Left, false, {ymd(2027, 1, 1), ymd(2027, 1, 30)}},
        {CalendarKey::Left, true, {ymd(2027, 2, 1), ymd(2027, 2, 1)}},
        {CalendarKey::Up, false, {ymd(2027, 1, 1), ymd(2027, 1, 24)}},
        {CalendarKey::Down, false, {ymd(2027, 2, 1), ymd(2027, 2, 7)}},
    };
    for (const auto& c : cases) EXPECT_EQ(move_cursor(january, c.key, c.rtl), c.view) << static_cast<int>(c.key);
}

TEST(DateFieldSegments, PersianShowsItsOwnDigits) {
    // The day, the year and the calendar's heading, as every number there;
    // the boxes are measured in the same digits.
    i18n::set_ui_language("fa");
    const Date date = ymd(2027, 1, 3);
    const std::string day = segment_text(date, DaySegment, DateOrder::Dmy);
    const std::string year = segment_text(date, YearSegment, DateOrder::Dmy);
    const std::string heading = calendar_heading(date);
    const std::string measure = segment_measure(date, YearSegment, DateOrder::Dmy);
    // The language is shared by the whole process, so it is put back once the texts are taken;
    // other tests here expect English names.
    i18n::set_ui_language("en");
    EXPECT_EQ(day, "\u06F3");
    EXPECT_EQ(year, "\u06F2\u06F0\u06F2\u06F7");
    EXPECT_EQ(measure, "\u06F0\u06F0\u06F0\u06F0");
    EXPECT_NE(heading.find("\u06F2\u06F0\u06F2\u06F7"), std::string::npos) << heading;
    // A search by bytes is enough, because no byte of a multi-byte UTF-8 character falls in the
    // range of 0 to 9.
    EXPECT_FALSE(std::ranges::any_of(heading, [](char c) { return c >= '0' && c <= '9'; })) << heading;
}

TEST(DateFieldCalendar, HeadingNamesMonthAndYear) {
    // In English the year needs no isolation marks; they stay out.
    EXPECT_EQ(calendar_heading(ymd(2026, 12, 1)), "December 2026");
    // A year before zero keeps its minus sign and is not padded to four digits.
    EXPECT_EQ(calendar_heading(ymd(-44, 3, 1)), "March -44");
}

}  // namespace
}  // namespace harvel::app::scheduler
