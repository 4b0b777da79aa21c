#pragma once
// What the "Schedule" page says about a form, apart from its drawing: the
// warning of a schedule that cannot start, and the wake box with the note
// under it, by what this computer allows.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/help/guide_topics.h"
#include "app/helpers/next_start.h"
#include "app/scheduler/queue_form.h"
#include "platform/power/wake_availability.h"

namespace harvel::app::scheduler {

enum class StartWarning : std::uint8_t { None, DatePassed, NoDay };

StartWarning start_warning(const QueueForm& form, std::chrono::year_month_day today);
// The hover text of a warning; empty for none.
std::string start_warning_text(StartWarning warning);

struct WakeBox {
    bool enabled = false;
    bool shown_ticked = false;
    std::string tip;
};
WakeBox wake_box(const QueueForm& form, platform::WakeAvailability status);

struct WakeNote {
    std::string text;       // empty: no note
    bool error = false;     // in the error colour
    std::string link;       // empty: no link
    bool operator==(const WakeNote&) const = default;
};

// The note under the wake box. `queue` is the working queue the form
// belongs to (copied, never changed); `wake_error` the application's last
// failure to set the wake alarm.
WakeNote wake_note(const QueueForm& form, const model::Queue& queue, platform::WakeAvailability status,
                   const std::optional<std::string>& wake_error, LocalTime now);

// When the computer is woken for the form: a minute before its next start
// while that is still ahead, else the start; none without a next start.
std::optional<LocalTime> wake_time(const QueueForm& form, const model::Queue& queue, LocalTime now);

}  // namespace harvel::app::scheduler
