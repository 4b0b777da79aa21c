#pragma once
// The scheduler window's state while it is open, and its rules apart from
// the drawing: working copies of the queues with one form each, the texts
// of the download limits, the two questions it can ask (a new queue's
// name, a queue's deletion), and the requests it hands the App. Nothing
// edited reaches the App but through `Apply`, `Start` and `Stop`, carried
// out after the window's frame. Window thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/scheduler/date_field.h"
#include "app/scheduler/queue_form.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"

namespace harvel::app::scheduler {

// A table's selection and scroll between frames.
struct TableView {
    std::optional<std::uint64_t> selected;
    std::uint64_t top = 0;
    float wheel_rest = 0;
    bool reveal = false;
};

// What an apply hands the App: the queues and the four limit settings.
struct AppliedValue {
    std::vector<model::Queue> queues;
    std::uint32_t mb = 0;
    std::uint32_t hours = 0;
    bool limits_on = false;
    bool limits_warn = false;
    bool operator==(const AppliedValue&) const = default;
};

struct Apply {
    AppliedValue value;
};
struct Start {
    std::string name;
};
struct Stop {
    std::string name;
};
using SchedulerAction = std::variant<Apply, Start, Stop>;

enum SchedulerPage : std::uint8_t { SchedulePage = 0, FilesPage = 1 };

struct SchedulerState {
    TableView tree;
    TableView files;
    std::vector<model::Queue> queues;  // never running: the App's names tell
    std::vector<QueueForm> forms;      // one per queue, same index
    std::string mb_text;
    std::string hours_text;
    AppliedValue last_applied;
    DateFieldState fields;
    std::optional<std::string> new_queue_name;  // while "Enter queue name" is open
    std::size_t delete_index = 0;
    std::optional<std::string> delete_question;  // while "Delete queue" asks
    // Per queue name, the App's ids as the window last saw them.
    std::map<std::string, std::vector<std::uint64_t>> seen_items;
    std::size_t selected_row = 0;  // the number of queues: "Download limits"
    bool limits_on = false;
    bool limits_warn = false;
    std::uint8_t page = SchedulePage;
    bool to_front = false;  // asked to open while open
};

// The mb and hours boxes' lengths, and their values for a text that is no number.
inline constexpr std::size_t mb_digits = 6;
inline constexpr std::size_t hours_digits = 3;
inline constexpr std::uint32_t fallback_mb = 200;
inline constexpr std::uint32_t fallback_hours = 5;

// The state of a window opening on the App's queues and settings; Apply
// starts disabled.
SchedulerState new_state(const std::vector<model::Queue>& queues, const model::Settings& settings,
                         std::chrono::year_month_day today);

AppliedValue applied_value(const SchedulerState& state);
// Appends `Apply` when the value differs from the last applied one.
void apply(SchedulerState& state, std::vector<SchedulerAction>& actions);
bool apply_enabled(const SchedulerState& state);

// The App's queues followed: ids added or removed elsewhere come and go,
// the window's own order and removals stay (in the last applied list too).
void follow_queues(SchedulerState& state, const std::vector<model::Queue>& app_queues);

// A tree row chosen: the files table forgets its selection and scroll, the
// date field its digits and focus.
void choose_row(SchedulerState& state, std::size_t row);
// Opened on a queue's page: the row cut to the last queue.
void open_on_queue(SchedulerState& state, std::size_t queue, SchedulerPage page);
bool queue_selected(const SchedulerState& state);

// "Enter queue name" opened with "Queue # {n}", n the queues' count + 1.
void ask_new_queue(SchedulerState& state);
// OK in the name dialog: a trimmed name no working queue has (byte for
// byte) becomes a new queue, selected on its Schedule page; else the
// dialog stays with the trimmed text. True when the queue was made.
bool accept_queue_name(SchedulerState& state, std::chrono::year_month_day today);
// Cancel, or the name dialog closed.
void drop_queue_name(SchedulerState& state);

// Rows 0 and 1 are the built-in queues, which stay.
bool delete_enabled(const SchedulerState& state);
void ask_delete(SchedulerState& state);
// Yes: the queue at the delete index goes (while that index is still a
// queue's), the row above it is selected. Yes or No, the question goes.
void answer_delete(SchedulerState& state, bool yes);

bool is_running(std::span<const std::string> running, const std::string& name);
bool start_enabled(const SchedulerState& state, std::span<const std::string> running);
bool stop_enabled(const SchedulerState& state, std::span<const std::string> running);
// Start now applies first, so a queue made here is known when it starts.
void start_now(SchedulerState& state, std::vector<SchedulerAction>& actions);
void stop_now(const SchedulerState& state, std::vector<SchedulerAction>& actions);

// The limit boxes' texts after drawing: ASCII digits only, cut to length.
void clean_limit_texts(SchedulerState& state);

}  // namespace harvel::app::scheduler
