// The schedule page's form: a stored queue read into it, the form written
// back with its fallbacks, the start warnings and the wake box and note.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/scheduler/queue_form.h"
#include "app/scheduler/schedule_rules.h"
#include "platform/regional.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;
using chrono::December;
using chrono::January;
using platform::WakeAvailability;
using Date = chrono::year_month_day;

// The rules take the current day as an argument, so a fixed date keeps the results the same on
// whatever day the tests run.
constexpr Date today{chrono::year(2026), December, chrono::day(15)};

// Starts from the form of a fresh queue and sets the four ticks, because form_to_queue stores
// nothing for a part that is unticked. A test then changes just the fields it is about.
QueueForm ticked_form() {
    QueueForm form = queue_to_form(model::Queue::create("Night", false), today);
    form.start_ticked = true;
    form.retries_ticked = true;
    form.open_ticked = true;
    form.turn_off_ticked = true;
    return form;
}

// Writes into a new queue on every call, so a value left by an earlier write cannot hide one that
// was not cleared. It hands back the schedule alone; files_at_once sits on the queue itself, and
// tests that need it call form_to_queue directly.
model::Schedule written(const QueueForm& form) {
    model::Queue queue = model::Queue::create("Night", false);
    form_to_queue(form, queue);
    return queue.schedule;
}

TEST(ScheduleFormRead, QueueWithoutStartShowsDefaults) {
    model::Queue queue = model::Queue::create("Night", false);
    // Seven differs from the four a new queue starts with, so the text "7" below can only come
    // from this queue.
    queue.files_at_once = 7;
    const QueueForm form = queue_to_form(queue, today);
    EXPECT_FALSE(form.start_ticked);
    // The form carries a time even when the queue stores none, so the boxes have something to show
    // and a later tick has something to store.
    EXPECT_EQ(form.start_time, (model::TimeOfDay{23, 0, 0}));
    EXPECT_EQ(form.stop_time, (model::TimeOfDay{7, 30, 0}));
    EXPECT_FALSE(form.once);
    EXPECT_EQ(form.date, today);
    EXPECT_EQ(form.retries_text, "10");
    EXPECT_EQ(form.files_text, "7");
    EXPECT_EQ(form.turn_off_choice, 0);
    // Ticking start and applying stores a start at 23:00:00.
    QueueForm ticked = form;
    ticked.start_ticked = true;
    EXPECT_EQ(written(ticked).start_at, (model::TimeOfDay{23, 0, 0}));
}

TEST(ScheduleFormRead, OnceDateThatIsNoDateReadsAsToday) {
    // The stored date is three plain numbers and may name a day that does not exist. 2027 is no
    // leap year, so 28 February is shown as stored while 29 February falls back to today. Month
    // 13, day 0 and a day far too large for a calendar type do the same.
    const struct {
        model::OnceDate once;
        Date shown;
    } cases[] = {
        {{2027, 2, 28}, Date{chrono::year(2027), chrono::February, chrono::day(28)}},
        {{2027, 2, 29}, today},
        {{2027, 13, 1}, today},
        {{2027, 4, 0}, today},
        {{2027, 4, 4'000'000'000U}, today},
    };
    for (const auto& c : cases) {
        model::Queue queue = model::Queue::create("Night", false);
        queue.schedule.start_at = model::TimeOfDay{6, 0, 0};
        queue.schedule.once = c.once;
        queue.schedule.turn_off = model::TurnOff::Hibernate;
        const QueueForm form = queue_to_form(queue, today);
        // A date that cannot be used replaces only the date shown; the choice of a single start is
        // kept.
        EXPECT_TRUE(form.once);
        EXPECT_EQ(form.date, c.shown) << std::get<1>(c.once) << "/" << std::get<2>(c.once);
        // The choice is a number in the form and an enum in the schedule: Hibernate is 2 here, and
        // the write test below turns 1 into Sleep.
        EXPECT_EQ(form.turn_off_choice, 2);
    }
}

TEST(ScheduleFormWrite, NumberTexts) {
    // An empty pair of braces means no number, which differs from a value of 0. One leading plus
    // and leading zeros are accepted; a minus, a space inside or a trailing letter is not.
    // 4294967295 is the largest 32-bit value, and one more gives no number instead of wrapping
    // round to 0.
    const struct {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {{"0", 0},     {"+12", 12},   {"4294967295", 4294967295U}, {"4294967296", std::nullopt},
                 {"", {}},     {"+", {}},     {"-", {}},                   {"-3", {}},
                 {"1 2", {}},  {"12a", {}},   {"0007", 7}};
    for (const auto& c : cases) EXPECT_EQ(number_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(ScheduleFormWrite, RetriesFilesAndOpenFallbacks) {
    // Zero is raised to 1 in both boxes, and an empty retries text gives 10. Files stop at 99, so
    // "150" and "+99" both store 99, while retries have no such cap and keep 99999. "x4" stores 4,
    // which is also a new queue's count. The path loses its outer spaces, and one of blanks alone
    // stores nothing.
    const struct {
        const char* retries;
        bool retries_ticked;
        const char* files;
        const char* open;
        std::optional<std::uint32_t> stored_retries;
        std::uint32_t stored_files;
        std::optional<std::string> stored_open;
    } cases[] = {
        {"0", true, "0", "   ", 1, 1, std::nullopt},
        {"", true, "150", "  /home/u/run.sh  ", 10, 99, "/home/u/run.sh"},
        {"5", false, "x4", "a", std::nullopt, 4, "a"},
        {"99999", true, "+99", "\t", 99999, 99, std::nullopt},
    };
    for (const auto& c : cases) {
        QueueForm form = ticked_form();
        form.retries_text = c.retries;
        // The third row has a valid "5" with the tick off and stores no retries: the tick decides
        // before the text is looked at.
        form.retries_ticked = c.retries_ticked;
        form.files_text = c.files;
        form.open_text = c.open;
        model::Queue queue = model::Queue::create("Night", false);
        form_to_queue(form, queue);
        EXPECT_EQ(queue.schedule.retries, c.stored_retries) << c.retries;
        EXPECT_EQ(queue.files_at_once, c.stored_files) << c.files;
        EXPECT_EQ(queue.schedule.open_when_done, c.stored_open) << c.open;
    }
    // A usable path is not enough either; without its tick nothing is stored to open.
    QueueForm unticked = ticked_form();
    unticked.open_ticked = false;
    unticked.open_text = "/bin/true";
    EXPECT_EQ(written(unticked).open_when_done, std::nullopt);
}

TEST(ScheduleFormWrite, TicksThatSwitchValuesOff) {
    QueueForm form = ticked_form();
    form.force_close = true;
    form.turn_off_choice = 1;
    form.once = true;
    form.date = today;
    form.wake = true;
    // One day only, so the comparison further down would notice days being reset to a full or an
    // empty week.
    form.days = {false, true, false, false, false, false, false};
    model::Schedule schedule = written(form);
    EXPECT_EQ(schedule.turn_off, model::TurnOff::Sleep);
    EXPECT_TRUE(schedule.force_close);
    EXPECT_EQ(schedule.once, (model::OnceDate{2026, 12, 15}));
    EXPECT_EQ(schedule.days, form.days) << "the days are kept while Once at is chosen";

    // Only these two ticks change. The choice, force close, once and wake are all still set in the
    // form, so what disappears from the schedule disappears because of the ticks.
    form.turn_off_ticked = false;
    form.start_ticked = false;
    schedule = written(form);
    EXPECT_EQ(schedule.turn_off, std::nullopt);
    EXPECT_FALSE(schedule.force_close) << "force close goes with turn-off";
    EXPECT_EQ(schedule.start_at, std::nullopt);
    EXPECT_EQ(schedule.once, std::nullopt);
    EXPECT_TRUE(schedule.wake) << "wake is kept while start is unticked";
}

TEST(ScheduleFormWrite, LeavesNameItemsAndKindAlone) {
    model::Queue queue = model::Queue::create("Mirror", true);
    // The ids are out of numeric order, so sorting them would show up as a change.
    queue.items = {3, 1, 2};
    // form_to_queue changes the queue in place, so the copy has to be taken first.
    const model::Queue before = queue;
    form_to_queue(ticked_form(), queue);
    EXPECT_EQ(queue.name, before.name);
    EXPECT_EQ(queue.items, before.items);
    EXPECT_TRUE(queue.sync);
}

TEST(ScheduleFormWarning, PastDateAndNoDay) {
    // A single start warns only when its date lies before today; today itself passes, since the
    // rule gets no time of day to compare. A daily start warns when the week is empty. With start
    // unticked neither case warns, as the last two rows show.
    const struct {
        bool start;
        bool once;
        Date date;
        bool any_day;
        StartWarning warning;
    } cases[] = {
        {true, true, Date(chrono::sys_days(today) - chrono::days(1)), true, StartWarning::DatePassed},
        {true, true, today, true, StartWarning::None},
        {true, false, today, false, StartWarning::NoDay},
        {true, false, today, true, StartWarning::None},
        {false, false, today, false, StartWarning::None},
        {false, true, Date(chrono::sys_days(today) - chrono::days(1)), true, StartWarning::None},
    };
    for (const auto& c : cases) {
        QueueForm form = ticked_form();
        form.start_ticked = c.start;
        form.once = c.once;
        form.date = c.date;
        // The week is emptied first, so any_day alone decides between no day and exactly one.
        form.days.fill(false);
        form.days[3] = c.any_day;
        EXPECT_EQ(start_warning(form, today), c.warning);
    }
    EXPECT_EQ(start_warning_text(StartWarning::NoDay), "No day is ticked: the queue will not start");
}

// The day count since the epoch is used as it is, with no time zone applied, so the result is wall
// clock time and does not depend on the machine's zone.
LocalTime at(Date date, int hour, int minute, int second) {
    return LocalTime(chrono::sys_days(date).time_since_epoch() + chrono::hours(hour) + chrono::minutes(minute) +
                     chrono::seconds(second));
}

TEST(ScheduleFormWake, NoteNamesTheMinuteBeforeTheNextStart) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // A 24-hour clock is set so that the note can be searched for "05:59".
    platform::regional::set(platform::Regional{.custom = true, .order = platform::DateOrder::Dmy, .clock24 = true});
    QueueForm form = ticked_form();
    form.start_time = {6, 0, 0};
    form.wake = true;
    const model::Queue queue = model::Queue::create("Night", false);
    const Date tomorrow(chrono::sys_days(today) + chrono::days(1));
    // The start is 06:00, so the wake time is normally 05:59. At 05:59:30 that minute has already
    // begun, and the start itself, 06:00:00, is used. At noon today's start is over, so the answer
    // is 05:59 tomorrow.
    const struct {
        LocalTime now;
        LocalTime wake;
    } cases[] = {
        {at(today, 5, 0, 0), at(today, 5, 59, 0)},
        {at(today, 5, 59, 30), at(today, 6, 0, 0)},
        {at(today, 12, 0, 0), at(tomorrow, 5, 59, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(wake_time(form, queue, c.now), c.wake);
    const WakeNote note = wake_note(form, queue, WakeAvailability::Allowed, std::nullopt, at(today, 5, 0, 0));
    EXPECT_NE(note.text.find("05:59"), std::string::npos) << note.text;
    // The day number of the wake date, 15 December, must appear beside the time.
    EXPECT_NE(note.text.find("15"), std::string::npos) << note.text;
    EXPECT_TRUE(note.link.empty());
    EXPECT_FALSE(note.error);
}

TEST(ScheduleFormWake, StatusDecidesBoxAndNote) {
    const model::Queue queue = model::Queue::create("Night", false);
    const LocalTime now = at(today, 5, 0, 0);
    QueueForm form = ticked_form();
    // Set once for all rows. The first two show the box unticked, yet the later ones show it
    // ticked again, so a box that is not available hides the user's choice without clearing it.
    form.wake = true;
    // When the computer cannot be woken the note gives the reason, with a link text only where an
    // administrator could change that. An error text becomes the note and marks it as an error.
    // With start unticked the box is disabled but still shows its tick, and there is no note.
    const struct {
        WakeAvailability status;
        bool start;
        std::optional<std::string> error;
        bool enabled;
        bool shown_ticked;
        WakeNote note;
    } cases[] = {
        {WakeAvailability::NeedsAdmin, true, std::nullopt, false, false,
         {"Only an administrator can allow this", false, "How to allow it"}},
        {WakeAvailability::NoAlarm, true, std::nullopt, false, false,
         {"This computer has no wake alarm that programs can set", false, ""}},
        {WakeAvailability::Allowed, true, "the alarm clock refused", true, true, {"the alarm clock refused", true, ""}},
        {WakeAvailability::Allowed, false, std::nullopt, false, true, {}},
    };
    for (const auto& c : cases) {
        form.start_ticked = c.start;
        const WakeBox box = wake_box(form, c.status);
        EXPECT_EQ(box.enabled, c.enabled);
        EXPECT_EQ(box.shown_ticked, c.shown_ticked);
        EXPECT_EQ(wake_note(form, queue, c.status, c.error, now), c.note);
    }
    // Both reasons to disable the box can hold at once. The missing permission is then the one
    // explained, since ticking start would not help.
    form.start_ticked = false;
    EXPECT_EQ(wake_box(form, WakeAvailability::Allowed).tip,
              "Tick \"Start download at\" first: the computer is woken for the start time");
    EXPECT_EQ(wake_box(form, WakeAvailability::NeedsAdmin).tip, "Only an administrator can allow this");
    // A daily schedule with no day has no next start, so no note.
    form.start_ticked = true;
    form.days.fill(false);
    EXPECT_EQ(wake_note(form, queue, WakeAvailability::Allowed, std::nullopt, now), WakeNote{});
}

}  // namespace
}  // namespace harvel::app::scheduler
