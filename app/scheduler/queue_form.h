#pragma once
// One queue's schedule as the scheduler's "Schedule" page edits it: the
// texts and ticks exactly as the user left them. Nothing reaches the queue
// until `form_to_queue` writes the form back, with its fallbacks for texts
// that are not numbers and for ticks that switch a value off.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/queue.h"

namespace harvel::app::scheduler {

struct QueueForm {
    std::string retries_text = "10";
    std::string open_text;
    std::string files_text = "4";
    std::uint8_t turn_off_choice = 0;  // Shut down, Sleep, Hibernate
    std::chrono::year_month_day date{};
    bool start_on_startup = false;
    bool start_ticked = false;
    bool once = false;  // "Once at" chosen, else "Daily"
    std::array<bool, model::days_in_week> days{true, true, true, true, true, true, true};  // Sunday first
    bool stop_ticked = false;
    bool retries_ticked = false;
    bool open_ticked = false;
    bool hang_up = false;
    bool exit = false;
    bool turn_off_ticked = false;
    bool force_close = false;
    bool wake = false;
    model::TimeOfDay start_time{23, 0, 0};
    model::TimeOfDay stop_time{7, 30, 0};

    bool operator==(const QueueForm&) const = default;
};

// An optional "+" and one or more digits whose value fits 32 bits; else none.
std::optional<std::uint32_t> number_text(std::string_view text);

// The form of a stored queue; `today` stands in for a once-date that is no
// real date.
QueueForm queue_to_form(const model::Queue& queue, std::chrono::year_month_day today);

// Writes the form into the queue's schedule and files at once; its name,
// downloads and kind stay.
void form_to_queue(const QueueForm& form, model::Queue& queue);

}  // namespace harvel::app::scheduler
