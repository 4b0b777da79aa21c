// The page's start warnings and wake texts; see schedule_rules.h.

#include "app/scheduler/schedule_rules.h"

#include <algorithm>

#include "i18n/tr.h"
#include "model/schedule/schedule_dates.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;
using platform::WakeAvailability;

// The statuses under which a program may set a wake alarm.
bool wake_allowed(WakeAvailability status) {
    // The three statuses besides Allowed pass too, so the box can be ticked under them, though
    // wake_note then has no text to show.
    return status == WakeAvailability::Allowed || status == WakeAvailability::TimersOff ||
           status == WakeAvailability::BatteryOff || status == WakeAvailability::NotOnBattery;
}

// Splits a local time into its day and the rest of that day. Flooring, unlike truncation, keeps
// the rest at zero or above even before 1970. The local day count is relabelled as sys_days only
// to reach the calendar conversion, so no time zone shift takes place: 90061 seconds gives 2
// January 1970, 01:01:01.
platform::LocalDateTime local_date_time(LocalTime when) {
    const auto day = chrono::floor<chrono::days>(when);
    const chrono::year_month_day date{chrono::sys_days(day.time_since_epoch())};
    const chrono::hh_mm_ss time(chrono::floor<chrono::seconds>(when - day));
    return {static_cast<int>(date.year()),
            static_cast<std::uint8_t>(static_cast<unsigned>(date.month())),
            static_cast<std::uint8_t>(static_cast<unsigned>(date.day())),
            static_cast<std::uint8_t>(time.hours().count()),
            static_cast<std::uint8_t>(time.minutes().count()),
            static_cast<std::uint8_t>(time.seconds().count())};
}

}  // namespace

StartWarning start_warning(const QueueForm& form, chrono::year_month_day today) {
    if (!form.start_ticked) return StartWarning::None;
    // Only the date is compared, and strictly: a one-time start set for today gives no warning,
    // even at an hour already gone by.
    if (form.once) return form.date < today ? StartWarning::DatePassed : StartWarning::None;
    return std::ranges::none_of(form.days, [](bool day) { return day; }) ? StartWarning::NoDay : StartWarning::None;
}

std::string start_warning_text(StartWarning warning) {
    switch (warning) {
    case StartWarning::DatePassed: return i18n::tr("This date has passed: the queue will not start");
    case StartWarning::NoDay: return i18n::tr("No day is ticked: the queue will not start");
    case StartWarning::None: break;
    }
    return {};
}

WakeBox wake_box(const QueueForm& form, WakeAvailability status) {
    WakeBox box;
    // Enabling needs the start tick but showing the tick does not, so a form with wake ticked and
    // start unticked shows a ticked box that is greyed out.
    box.enabled = wake_allowed(status) && form.start_ticked;
    box.shown_ticked = wake_allowed(status) && form.wake;
    if (box.enabled) {
        box.tip = i18n::tr(
            "The computer is woken a minute before the start time and kept awake while the queue runs. Harvel has to "
            "be running (it can wait in the notification area).");
    } else if (status == WakeAvailability::NeedsAdmin) {
        box.tip = i18n::tr("Only an administrator can allow this");
    } else if (status == WakeAvailability::NoAlarm) {
        box.tip = i18n::tr("This computer has no wake alarm that programs can set");
    } else {
        // Left for the statuses that allow waking while the start is unticked.
        box.tip = i18n::tr("Tick \"Start download at\" first: the computer is woken for the start time");
    }
    return box;
}

std::optional<LocalTime> wake_time(const QueueForm& form, const model::Queue& queue, LocalTime now) {
    // The form is written into a copy, so edits not yet applied count towards the next start while
    // the caller's queue stays as it was.
    model::Queue copy = queue;
    form_to_queue(form, copy);
    const std::optional<LocalTime> start = wake::next_start(copy.schedule, now);
    if (!start) return std::nullopt;
    return wake::minute_before(*start, now);
}

WakeNote wake_note(const QueueForm& form, const model::Queue& queue, WakeAvailability status,
                   const std::optional<std::string>& wake_error, LocalTime now) {
    // The two refusals come before the look at the form's ticks, so they show even when no wake is
    // asked for.
    if (status == WakeAvailability::NeedsAdmin) {
        return {i18n::tr("Only an administrator can allow this"), false, i18n::tr("How to allow it")};
    }
    if (status == WakeAvailability::NoAlarm) return {i18n::tr("This computer has no wake alarm that programs can set"), false, {}};
    // No power plan switches wake timers here: only "allowed" has a note.
    if (status != WakeAvailability::Allowed || !form.wake || !form.start_ticked) return {};
    // A failure takes the place of the wake time; an empty error text counts as no failure.
    if (wake_error && !wake_error->empty()) return {*wake_error, true, {}};
    const std::optional<LocalTime> when = wake_time(form, queue, now);
    if (!when) return {};
    return {model::scheduler::wake_notice(local_date_time(*when)), false, {}};
}

}  // namespace harvel::app::scheduler
