// The schedule page's form and its writing back; see queue_form.h.

#include "app/scheduler/queue_form.h"

#include <algorithm>
#include <limits>

#include "engine/naming/unicode_text.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;

// Serves both directions: shown when a schedule has no retry count, and stored when the ticked
// text is not a number.
constexpr std::uint32_t fallback_retries = 10;
constexpr std::uint32_t most_files_at_once = 99;
std::optional<chrono::year_month_day> real_date(const model::OnceDate& once) {
    const auto [year, month, day] = once;
    // The ranges are checked first because chrono's month and day only keep small numbers, and a
    // large one could come out as a different, real date. `ok` then rejects days such as 30
    // February.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const chrono::year_month_day date{chrono::year(year), chrono::month(month), chrono::day(day)};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

// "+5" gives 5, while an empty text, a lone "+", "-1" and " 5" give none.
std::optional<std::uint32_t> number_text(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the value is at most 4,294,967,295 before the next
        // multiplication and the 64-bit sum cannot overflow, however long the text is.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Each tick tells whether the schedule has the value. Times that are missing keep the form's own
// defaults, so ticking the box later starts from those.
QueueForm queue_to_form(const model::Queue& queue, chrono::year_month_day today) {
    const model::Schedule& s = queue.schedule;
    QueueForm form;
    form.start_on_startup = s.start_on_startup;
    form.days = s.days;
    form.hang_up = s.hang_up;
    form.exit = s.exit_when_done;
    form.force_close = s.force_close;
    form.wake = s.wake;
    form.start_ticked = s.start_at.has_value();
    if (s.start_at) form.start_time = *s.start_at;
    form.once = s.once.has_value();
    const std::optional<chrono::year_month_day> once = s.once ? real_date(*s.once) : std::nullopt;
    // `once` above stays chosen even when the stored date is not real; writing the form back with
    // the start ticked then stores today's date.
    form.date = once.value_or(today);
    form.stop_ticked = s.stop_at.has_value();
    if (s.stop_at) form.stop_time = *s.stop_at;
    form.retries_ticked = s.retries.has_value();
    form.retries_text = std::to_string(s.retries.value_or(fallback_retries));
    form.open_ticked = s.open_when_done.has_value();
    form.open_text = s.open_when_done.value_or("");
    form.turn_off_ticked = s.turn_off.has_value();
    form.turn_off_choice = s.turn_off ? static_cast<std::uint8_t>(*s.turn_off) : 0;
    form.files_text = std::to_string(queue.files_at_once);
    return form;
}

void form_to_queue(const QueueForm& form, model::Queue& queue) {
    model::Schedule& s = queue.schedule;
    s.start_on_startup = form.start_on_startup;
    s.start_at = form.start_ticked ? std::optional(form.start_time) : std::nullopt;
    // Cleared first and set only when both the start and "once" are chosen, so a date does not
    // outlive an unticked start.
    s.once = std::nullopt;
    if (form.start_ticked && form.once) {
        s.once = model::OnceDate{static_cast<int>(form.date.year()), static_cast<unsigned>(form.date.month()),
                                 static_cast<unsigned>(form.date.day())};
    }
    s.days = form.days;
    s.stop_at = form.stop_ticked ? std::optional(form.stop_time) : std::nullopt;
    s.retries = std::nullopt;
    // Text "0" becomes 1 and "abc" becomes 10; unticked, no count is stored, whatever the text
    // says.
    if (form.retries_ticked) s.retries = std::max<std::uint32_t>(number_text(form.retries_text).value_or(fallback_retries), 1);
    const std::string_view open = engine::trim_white_space(form.open_text);
    // Ticked with only white space counts as not set. The trimmed view points into the form's
    // text, so the queue gets its own string.
    s.open_when_done = form.open_ticked && !open.empty() ? std::optional(std::string(open)) : std::nullopt;
    s.hang_up = form.hang_up;
    s.exit_when_done = form.exit;
    // Capped at 2, the last of the three choices, before the cast; a 7 would be stored as 2.
    const auto choice = static_cast<model::TurnOff>(std::min<std::uint8_t>(form.turn_off_choice, 2));
    s.turn_off = form.turn_off_ticked ? std::optional(choice) : std::nullopt;
    // Dropped unless turning off is ticked too, so the two are not stored apart.
    s.force_close = form.turn_off_ticked && form.force_close;
    s.wake = form.wake;
    // "0" becomes 1 and "250" becomes 99, but "5000000000" does not fit 32 bits, so it takes the
    // default and not the maximum.
    const std::uint32_t files = number_text(form.files_text).value_or(model::default_files_at_once);
    queue.files_at_once = std::clamp<std::uint32_t>(files, 1, most_files_at_once);
}

}  // namespace harvel::app::scheduler
