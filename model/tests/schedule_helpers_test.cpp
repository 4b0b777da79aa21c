// The scheduler's helpers: month steps, the merge of edited queue items,
// queue names and their clash check, and the time picker's keys as tables
// of key sequences in both clocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/bidi.h"
#include "i18n/ui_numbers.h"
#include "i18n/ui_locale.h"
#include "model/schedule/queue_names.h"
#include "model/schedule/schedule_dates.h"
#include "model/schedule/time_picker_values.h"
#include "platform/regional.h"

namespace harvel::model::scheduler {
namespace {

TEST(ScheduleDates, MonthStepsCrossYearsAndFallBackToTheMonthsLastDay) {
    struct Case {
        OnceDate date;
        std::int64_t months;
        OnceDate want;
    };
    // The day is kept where the target month has it and otherwise drops to that month's last day,
    // so 31 March less one month is 28 February in 2025 and 29 in 2024. The last row needs
    // division that rounds down: January of year 2 is month 24 counted from year 0, and 24 - 27 =
    // -3 falls in year -1 at index 9, October.
    const Case cases[] = {
        {{2025, 3, 31}, -1, {2025, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2025, 1, 15}, -1, {2024, 12, 15}},
        {{2024, 1, 31}, 1, {2024, 2, 29}},
        {{2023, 12, 31}, 14, {2025, 2, 28}},
        {{2, 1, 10}, -27, {-1, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.date) + " " + std::to_string(c.months));
        EXPECT_EQ(add_months(c.date, c.months), c.want);
    }
}

TEST(ScheduleDates, TheWakeNoticeKeepsDateAndTimeLeftToRight) {
    const platform::LocalDateTime when{2026, 12, 28, 7, 5, 9};
    platform::regional::set({.custom = true, .order = platform::DateOrder::Ymd, .clock24 = true, .week_start = 1});
    // Formatted by the same regional code after the settings are in place, so the expected text
    // follows their date order and the test spells out no separators.
    const std::string date = platform::regional::format_date(platform::regional::date_order(), when);
    EXPECT_EQ(wake_notice(when), "The computer will be woken on " + date + " at 07:05:09");
    // Only the clock changes, which leaves `date` valid for the second check; the hour also loses
    // its leading zero in the 12-hour form.
    platform::regional::set({.custom = true, .order = platform::DateOrder::Ymd, .clock24 = false, .week_start = 1});
    EXPECT_EQ(wake_notice(when), "The computer will be woken on " + date + " at 7:05:09 AM");
    // In a right-to-left sentence each value keeps its own direction.
    i18n::set_ui_language("fa");
    const std::string persian = wake_notice(when);
    // Its numbers in Persian digits, as the list's dates.
    const std::string persian_date = i18n::isolate_ltr(i18n::ui_digits(date));
    // `ui_digits` is given no language and follows the one in effect, so English may come back
    // only once both Persian strings are built.
    i18n::set_ui_language("en");
    EXPECT_NE(persian.find(persian_date), std::string::npos) << persian;
    // Covers the time as well, which the search for the date does not look at.
    EXPECT_EQ(persian.find_first_of("0123456789"), std::string::npos) << persian;
    EXPECT_EQ(persian.find("The computer"), std::string::npos) << persian;
    // The regional choice is process-wide; without this reset, later tests would run with the
    // custom one.
    platform::regional::set({});
}

TEST(QueueNames, ATypedNameClashesWhateverItsCaseAndSurroundingSpace) {
    std::vector<std::string> queues;
    for (const Queue& queue : builtin_queues()) queues.push_back(queue.name);
    struct Case {
        const char* typed;
        bool taken;
    };
    // The whole name has to match, so a trailing " 2" makes it free. Blank input trims to nothing
    // and equals no queue's name, so it is not reported as taken.
    const Case cases[] = {
        {" Main download queue ", true},
        {"MAIN DOWNLOAD QUEUE", true},
        {"\tmain Download QUEUE\n", true},
        {"synchronization queue", true},
        {"Main download queue 2", false},
        {"   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(queue_name_taken(c.typed, queues), c.taken);
    }
    EXPECT_EQ(trimmed_queue_name("  Night  "), "Night");
    EXPECT_EQ(new_queue_name(3), "Queue # 3");
}

TEST(QueueNames, UnicodeNamesCompareByFullLowerCase) {
    // These letters take several bytes in UTF-8, so lowering only ASCII letters would leave them
    // as they are and miss the clash.
    const std::vector<std::string> queues{"ÉTÉ Ω"};
    EXPECT_TRUE(queue_name_taken(" été ω ", queues));
}

struct KeyCase {
    const char* name;
    bool clock24;
    TimeOfDay start;
    std::uint8_t field;
    std::u32string typed;
    TimeOfDay want;
    std::uint8_t want_field;
};

TEST(TimePicker, TypedCharactersFillAFieldAndMoveOn) {
    // Out-of-range digits are brought to the nearest allowed value instead of being refused. On
    // the 12-hour clock "15" at 9:30 AM becomes 12, and 12 in the morning is stored as hour 0,
    // giving 0:30. The half of the day survives typing: 3 at 14:00 gives 15:00.
    const KeyCase cases[] = {
        {"12h: 1 then 5 is 12 AM", false, {9, 30, 0}, HourField, U"15", {0, 30, 0}, MinuteField},
        {"12h: 0 is 1 AM", false, {9, 30, 0}, HourField, U"0", {1, 30, 0}, HourField},
        {"12h: afternoon stays afternoon", false, {14, 0, 0}, HourField, U"3", {15, 0, 0}, HourField},
        {"12h: 12 in the afternoon is noon", false, {14, 0, 0}, HourField, U"12", {12, 0, 0}, MinuteField},
        {"24h: 9 stays on the hour", true, {1, 0, 0}, HourField, U"9", {9, 0, 0}, HourField},
        {"24h: 9 then 5 caps at 23", true, {1, 0, 0}, HourField, U"95", {23, 0, 0}, MinuteField},
        {"minutes cap at 59", true, {1, 0, 0}, MinuteField, U"77", {1, 59, 0}, SecondField},
        {"two digits on the last field stay there", true, {1, 0, 0}, SecondField, U"42", {1, 0, 42}, SecondField},
        {"12h: seconds move on to AM/PM", false, {1, 0, 0}, SecondField, U"08", {1, 0, 8}, HalfDayField},
        {"p and a on AM/PM", false, {9, 0, 0}, HalfDayField, U"p", {21, 0, 0}, HalfDayField},
        {"P twice is still PM", false, {9, 0, 0}, HalfDayField, U"PP", {21, 0, 0}, HalfDayField},
        {"a in the morning changes nothing", false, {9, 0, 0}, HalfDayField, U"a", {9, 0, 0}, HalfDayField},
        {"A in the evening", false, {21, 0, 0}, HalfDayField, U"A", {9, 0, 0}, HalfDayField},
        {"a letter on a digit field", true, {4, 5, 6}, MinuteField, U"x", {4, 5, 6}, MinuteField},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimeOfDay time = c.start;
        TimePickerState state{.typed = {}, .focused = "start", .field = c.field};
        // Time and state are both changed in place, which is how a second digit joins the first.
        for (const char32_t key : c.typed) type_time_character(time, state, key, c.clock24);
        EXPECT_EQ(time, c.want);
        EXPECT_EQ(state.field, c.want_field);
        // Digits left over after a move would be joined to the first one typed in the next field.
        if (state.field != c.field) {
            EXPECT_TRUE(state.typed.empty());
        }
    }
}

TEST(TimePicker, StepsWrapEachFieldAndMovesAreClamped) {
    TimeOfDay time{10, 59, 0};
    // No carry: 59 wraps to 0 and the hour stays at 10.
    step_time(time, MinuteField, +1);
    EXPECT_EQ(time, (TimeOfDay{10, 0, 0}));
    step_time(time, HourField, -1);
    // The hour is 9 by now, and 9 - 10 = -1 wraps to 23.
    step_time(time, HourField, -10);
    EXPECT_EQ(time, (TimeOfDay{23, 0, 0}));
    step_time(time, SecondField, -1);
    EXPECT_EQ(time, (TimeOfDay{23, 0, 59}));
    TimeOfDay afternoon{13, 5, 0};
    step_time(afternoon, HalfDayField, -1);
    EXPECT_EQ(afternoon, (TimeOfDay{1, 5, 0}));
    step_time(afternoon, HalfDayField, +1);
    EXPECT_EQ(afternoon, (TimeOfDay{13, 5, 0}));

    // Starts with a half-typed digit on the 24-hour clock's last field: the move goes nowhere, yet
    // the digit must still be dropped.
    TimePickerState state{.typed = "1", .focused = {}, .field = SecondField};
    move_time_field(state, +1, true);
    EXPECT_EQ(state.field, SecondField);
    EXPECT_TRUE(state.typed.empty());
    move_time_field(state, +1, false);
    EXPECT_EQ(state.field, HalfDayField);
    // Three moves reach the hour from AM/PM; the two extra ones show that the field stops there
    // and does not wrap round.
    for (int i = 0; i < 5; ++i) move_time_field(state, -1, false);
    EXPECT_EQ(state.field, HourField);
}

TEST(TimePicker, FieldTexts) {
    EXPECT_EQ(hour_field_text(0, false), "12");
    EXPECT_EQ(hour_field_text(13, false), "1");
    EXPECT_EQ(hour_field_text(7, true), "07");
    EXPECT_EQ(two_digit_text(5), "05");
    EXPECT_EQ(half_day_label(11), "AM");
    EXPECT_EQ(half_day_label(12), "PM");
}

}  // namespace
}  // namespace harvel::model::scheduler
