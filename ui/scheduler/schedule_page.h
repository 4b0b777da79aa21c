#pragma once
// The scheduler window's "Schedule" page for one queue: start on start-up,
// the start time with its once-at date or days of the week, the wake box
// and its note, the stop time, the retries, and what happens when the
// queue is done. Every control edits the queue's form; the queue itself is
// read only for its kind and, for the wake note, as the base of a copy.

#include <cstddef>
#include <optional>
#include <string>

#include "app/helpers/next_start.h"
#include "app/scheduler/date_field.h"
#include "app/scheduler/queue_form.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::scheduler {

struct SchedulePage {
    app::scheduler::QueueForm& form;
    const model::Queue& queue;
    app::scheduler::DateFieldState& fields;  // the page's one keyboard state
    std::size_t row = 0;                      // the selected queue's row
};

// Positions are points from `origin`, the window content's top-left;
// `wake_error` is the application's last failure to set the wake alarm,
// `now` the local date and time.
void schedule_page(memory::WidgetUi& ui, const SchedulePage& page, memory::Point origin,
                   const std::optional<std::string>& wake_error, app::LocalTime now);

}  // namespace harvel::ui::scheduler
