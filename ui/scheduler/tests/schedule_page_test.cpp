// The "Schedule" page in a headless window: what it draws for a stored
// queue, the once-at field's keys and digits, its calendar under it with
// the cursor keys, Enter and Escape, the red frame of a daily schedule
// without days with its hover text, and the wake box and note by the
// computer's wake status.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/scheduler/queue_form.h"
#include "edit_support.h"
#include "platform/offscreen/offscreen.h"
#include "platform/regional.h"
#include "ui/choice/time/once_at_picker.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/scheduler/date_field.h"
#include "ui/scheduler/date_picker.h"
#include "ui/scheduler/schedule_page.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scheduler {
namespace {

namespace chrono = std::chrono;
using edit::testing::EditTest;
using memory::testing::move_to;
using memory::testing::press;
using memory::testing::release;
using ui::testing::HeadlessWindow;
using Key = host::Key;

Date ymd(int y, unsigned m, unsigned d) { return Date{chrono::year(y), chrono::month(m), chrono::day(d)}; }

// Counts hours from the date's midnight with no time zone involved: 15 December 2026 and 5 give
// 05:00 on that day.
app::LocalTime at(Date date, int hour) {
    return app::LocalTime(chrono::sys_days(date).time_since_epoch() + chrono::hours(hour));
}

// Holds what the page edits (form, queue, fields) between frames, so a test can push input, draw a
// frame and then read the result from the form. The starting form is a once-only schedule for 31
// January 2027, a day that the next month lacks.
class SchedulePageTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Fixed regional settings keep the tests apart from the computer's own: month-day-year
        // decides which segment an arrow key reaches, and week start 0 decides which day a
        // calendar cell holds.
        platform::regional::set({.custom = true, .order = platform::DateOrder::Mdy, .clock24 = true, .week_start = 0});
        queue = model::Queue::create("Night", false);
        form = app::scheduler::queue_to_form(queue, today);
        form.start_ticked = true;
        form.once = true;
        form.date = ymd(2027, 1, 31);
    }
    void TearDown() override {
        platform::regional::set({});
        EditTest::TearDown();
    }
    void run(double seconds = 0.1) {
        // The 100 ms are taken off the time asked for, so the default adds nothing here and
        // run(0.6) adds 500 ms.
        window.advance(chrono::duration<double>(seconds) - chrono::milliseconds(100));
        frame_of(window, [&](memory::WidgetUi& ui) {
            if (!ui_ref) ui_ref = &ui;
            schedule_page(ui, SchedulePage{form, queue, fields, 0}, {0, 0}, wake_error, at(today, 5));
            // Asked after the page is drawn, within the same frame, so a key or click that opens
            // or closes the calendar shows in `open` as soon as run returns.
            open = calendar_open(ui);
        });
    }
    void keys(Key key) {
        window.push(press(key));
        window.push(release(key));
        run();
    }
    // Each call draws one frame after its text, so digits typed in separate calls reach the field
    // in separate frames.
    void text(std::u32string_view typed) {
        type(window, typed);
        run();
    }
    void click_at(float x, float y) {
        click(window, x, y);
        run();
    }
    bool painted_text(std::string_view wanted) const { return !painted(wanted).empty(); }
    // The date field's left edge: "Once at" is short, so its lowest place.
    static constexpr float date_x = 337;
    void focus_segment(float x) { click_at(x, 153); }

    HeadlessWindow window{660, 480};
    const Date today = ymd(2026, 12, 15);
    model::Queue queue;
    app::scheduler::QueueForm form;
    app::scheduler::DateFieldState fields;
    std::optional<std::string> wake_error;
    bool open = false;
    memory::WidgetUi* ui_ref = nullptr;
};

TEST_F(SchedulePageTest, StoredQueueWithoutStartShowsDefaults) {
    // Replaces the form that SetUp changed, so the start time and the other values are those
    // queue_to_form gives a new queue. The date alone is set, to match the expected "December",
    // "15," and "2026".
    form = app::scheduler::queue_to_form(queue, today);
    form.date = today;
    run();
    for (const char* wanted : {"Start download at", "23", "00", "07", "30", "Tuesday,", "December", "15,", "2026",
                               "Daily", "Saturday", "Shut down", "10"}) {
        EXPECT_TRUE(painted_text(wanted)) << wanted;
    }
}

TEST_F(SchedulePageTest, UpOnTheMonthAndTypedYearDigits) {
    run();
    // Month-day-year: "Monday," then the month.
    focus_segment(date_x + 5 + 2);
    ASSERT_EQ(fields.focused, "once-at");
    keys(Key::ArrowRight);
    EXPECT_EQ(fields.field, app::scheduler::MonthSegment);
    keys(Key::ArrowUp);
    // February 2027 has 28 days, so the step from 31 January must cut the day to the month's last.
    EXPECT_EQ(form.date, ymd(2027, 2, 28));
    // Two steps to the right pass over the day and land on the year.
    keys(Key::ArrowRight);
    keys(Key::ArrowRight);
    EXPECT_EQ(fields.field, app::scheduler::YearSegment);
    text(U"2");
    text(U"0");
    text(U"2");
    // Three digits are not yet a year: the form keeps 2027 until the fourth completes 2028.
    EXPECT_EQ(form.date.year(), chrono::year(2027));
    text(U"8");
    EXPECT_EQ(form.date, ymd(2028, 2, 28));
    keys(Key::ArrowLeft);
    keys(Key::ArrowUp);
    // 2028 is a leap year, so Up from 28 February gives the 29th and does not wrap to the 1st.
    EXPECT_EQ(form.date, ymd(2028, 2, 29)) << "Up on the day";
    click_at(640, 470);
    EXPECT_FALSE(fields.focused) << "a press outside gives the keys back";
}

TEST_F(SchedulePageTest, CalendarOpensUnderTheFieldAndTakesItsKeys) {
    run();
    const float box_right = std::max(date_x + date_field_min_width, date_x);
    // The drop button is the box's last 20 points.
    click_at(box_right - 8, 153);
    ASSERT_TRUE(open);
    // One more frame, so the heading is looked for in a frame that began with the calendar open.
    run();
    EXPECT_TRUE(painted_text("January 2027")) << "the heading";
    keys(Key::PageDown);
    run();
    EXPECT_TRUE(painted_text("February 2027")) << "Page Down from 31 January shows February";
    // The four arrow keys may move the calendar's cursor but must not touch the form, which is
    // checked after Escape.
    keys(Key::ArrowLeft);
    keys(Key::ArrowUp);
    keys(Key::ArrowDown);
    keys(Key::ArrowRight);
    keys(Key::Escape);
    EXPECT_FALSE(open) << "Escape closes the calendar";
    EXPECT_EQ(form.date, ymd(2027, 1, 31)) << "nothing picked";
    click_at(box_right - 8, 153);
    ASSERT_TRUE(open);
    run();
    EXPECT_TRUE(painted_text("January 2027")) << "reopens at the form's month";
    // Moves the cursor from 31 January to 28 February, the day that Enter then writes to the form.
    keys(Key::PageDown);
    keys(Key::Enter);
    EXPECT_FALSE(open);
    EXPECT_EQ(form.date, ymd(2027, 2, 28)) << "Enter picks the cursor";
}

TEST_F(SchedulePageTest, ClickedDayAndTodayArePicked) {
    form.date = today;
    run();
    click_at(date_x + date_field_min_width - 8, 153);
    ASSERT_TRUE(open);
    // December 2026 from Sunday: 29 November is cell 0, 1 January cell 33.
    const float left = date_x + 6, top = 165 + 1 + 44;
    // Row 4, column 5 is cell 4 * 7 + 5 = 33. Counting 33 days on from 29 November gives 1
    // January, so a day outside the shown month can be picked too. The added 10 and 8 points put
    // the click inside the cell.
    click_at(left + 5 * cell_width + 10, top + 4 * cell_height + 8);
    EXPECT_FALSE(open);
    EXPECT_EQ(form.date, ymd(2027, 1, 1));
}

TEST_F(SchedulePageTest, DailyWithoutDaysIsFramedInRedWithItsReason) {
    form.once = false;
    form.days.fill(false);
    run();
    const theme::Colour error = theme::active_palette().error;
    // Looks for a stroke in the error colour lying wholly between y 168 and 224, so an error
    // stroke elsewhere on the page does not count.
    const auto framed = [&] {
        return std::ranges::any_of(record, [&](const widgets::PaintedItem& item) {
            return item.kind == "stroke" && item.colour == error && item.rect.y0 >= 168 && item.rect.y1 <= 224;
        });
    };
    EXPECT_TRUE(framed());
    window.push(move_to(600, 215));
    run();
    // The pointer rests here while the clock moves on, giving the hover text time to appear; the
    // short frame after it is the one whose text is checked.
    run(0.6);
    run(0.1);
    EXPECT_TRUE(painted_text("No day is ticked: the queue will not start"));
    form.days[2] = true;
    run();
    EXPECT_FALSE(framed()) << "a ticked day removes the frame";
}

TEST_F(SchedulePageTest, RightToLeftThePageIsMirroredAndTheTimeReadsLeftToRight) {
    i18n::set_ui_language("fa");
    // Three different numbers, so that each part of the time can be found by its own text.
    form.start_time = {11, 22, 33};
    const auto first_x = [&](std::string_view text) {
        const auto found = painted(text);
        return found.empty() ? -1.0F : found.front().rect.x0;
    };
    // Draws without run, because the mirror scope has to be alive around schedule_page inside the
    // frame.
    frame_of(window, [&](memory::WidgetUi& ui) {
        const widgets::MirrorScope mirror(0, 660);
        schedule_page(ui, SchedulePage{form, queue, fields, 0}, {0, 0}, wake_error, at(today, 5));
    });
    // Written in Persian digits, as every number there.
    const std::string hours = i18n::ui_digits("11"), minutes = i18n::ui_digits("22"), seconds = i18n::ui_digits("33");
    // The digits above must be made before this line, while the language is still Persian. In
    // English they would stay "11", "22" and "33" and not match what was painted.
    i18n::set_ui_language("en");
    EXPECT_NE(hours, "11");
    const float hour = first_x(hours), minute = first_x(minutes), second = first_x(seconds);
    // first_x gives -1 for text that was not painted. With the hour at 0 or more, the two
    // comparisons below also fail if the minute or second was not found.
    ASSERT_GE(hour, 0);
    EXPECT_LT(hour, minute);
    EXPECT_LT(minute, second);
    // At 382 from the left in the design, so about 660 − 382 − 89 mirrored.
    EXPECT_LT(second, 660 - 382);
}

// QRV_TEST_WAKE is read once a process; each test runs in a process of
// its own, so one status per test.
TEST_F(SchedulePageTest, NeedsAdminShowsItsNoteAndLinkAndKeepsWake) {
    ::setenv("QRV_TEST_WAKE", "needs-admin", 1);
    // The form wants waking although the computer does not allow it, so the stored wish and the
    // box on screen differ.
    form.wake = true;
    run();
    EXPECT_TRUE(painted_text("Only an administrator can allow this"));
    EXPECT_TRUE(painted_text("How to allow it"));
    // The box is unticked on screen and a click on it changes nothing.
    click_at(228 + 6, 229 + 6);
    EXPECT_TRUE(form.wake);
    model::Queue written = queue;
    // Writing the form back to a queue must keep the wish too, not the unticked look of the box.
    app::scheduler::form_to_queue(form, written);
    EXPECT_TRUE(written.schedule.wake);
}

TEST_F(SchedulePageTest, NoAlarmShowsItsNoteWithoutLink) {
    ::setenv("QRV_TEST_WAKE", "no-alarm", 1);
    // As with needs-admin, the wish has to outlive a click on the box; here the note comes without
    // the link.
    form.wake = true;
    run();
    EXPECT_TRUE(painted_text("This computer has no wake alarm that programs can set"));
    EXPECT_FALSE(painted_text("How to allow it"));
    click_at(228 + 6, 229 + 6);
    EXPECT_TRUE(form.wake);
}

}  // namespace
}  // namespace harvel::ui::scheduler
