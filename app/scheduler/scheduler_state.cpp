// The scheduler window's rules; see scheduler_state.h.

#include "app/scheduler/scheduler_state.h"

#include <algorithm>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/filters/queue_members.h"
#include "model/schedule/queue_names.h"

namespace harvel::app::scheduler {
namespace {

// Rows 0 and 1 hold the built-in queues.
constexpr std::size_t first_own_queue = 2;

// Text that number_text rejects gives the fallback, and the result is at least 1, so "0" becomes
// 1.
std::uint32_t limit_value(const std::string& text, std::uint32_t fallback) {
    return std::max<std::uint32_t>(number_text(text).value_or(fallback), 1);
}

// The pointer leads into the given vector and holds only until that vector is changed.
const model::Queue* queue_named(const std::vector<model::Queue>& queues, const std::string& name) {
    const auto found = std::ranges::find(queues, name, &model::Queue::name);
    return found == queues.end() ? nullptr : &*found;
}

}  // namespace

SchedulerState new_state(const std::vector<model::Queue>& queues, const model::Settings& settings,
                         std::chrono::year_month_day today) {
    SchedulerState state;
    for (const model::Queue& queue : queues) {
        model::Queue copy = queue;
        copy.running = false;
        state.forms.push_back(queue_to_form(copy, today));
        // Keeps the App's ids as the starting point follow_queues later measures changes from.
        state.seen_items.try_emplace(copy.name, copy.items);
        state.queues.push_back(std::move(copy));
    }
    state.mb_text = std::to_string(settings.limits_mb);
    state.hours_text = std::to_string(settings.limits_hours);
    state.limits_on = settings.limits_on;
    state.limits_warn = settings.limits_warn;
    // Built by the same path as every later comparison, so what that path itself changes does not
    // count as an edit. A stored limit of 0 shows as "0" but is 1 on both sides, and Apply stays
    // disabled.
    state.last_applied = applied_value(state);
    return state;
}

// Builds what an apply would send now: the working queues, each overwritten by the form at its
// index, and the limits read from their texts. The state itself is not changed, so apply_enabled
// can ask at any time.
AppliedValue applied_value(const SchedulerState& state) {
    AppliedValue value{.queues = state.queues,
                       .mb = limit_value(state.mb_text, fallback_mb),
                       .hours = limit_value(state.hours_text, fallback_hours),
                       .limits_on = state.limits_on,
                       .limits_warn = state.limits_warn};
    for (std::size_t i = 0; i < value.queues.size() && i < state.forms.size(); ++i) {
        form_to_queue(state.forms[i], value.queues[i]);
    }
    return value;
}

bool apply_enabled(const SchedulerState& state) { return applied_value(state) != state.last_applied; }

void apply(SchedulerState& state, std::vector<SchedulerAction>& actions) {
    AppliedValue value = applied_value(state);
    if (value == state.last_applied) return;
    // Remembered as soon as the request is queued, not when the App carries it out, so a second
    // call without edits in between appends nothing. The copy has to come before the move below.
    state.last_applied = value;
    actions.emplace_back(Apply{std::move(value)});
}

// A three-way merge for each queue: the ids last seen are the common base, the working ids carry
// the window's edits and the App's ids carry the changes made elsewhere. A queue the App does not
// know yet, or no longer knows, is left alone.
void follow_queues(SchedulerState& state, const std::vector<model::Queue>& app_queues) {
    for (std::size_t i = 0; i < state.queues.size(); ++i) {
        model::Queue& working = state.queues[i];
        const model::Queue* app_queue = queue_named(app_queues, working.name);
        if (!app_queue) continue;
        // A name met for the first time takes the App's present ids as its base, so nothing is
        // merged until they next change.
        std::vector<std::uint64_t>& seen = state.seen_items.try_emplace(working.name, app_queue->items).first->second;
        if (seen == app_queue->items) continue;
        working.items = model::merge_queue_members(working.items, seen, app_queue->items);
        // The last applied list gets the same merge, so that a change made elsewhere does not by
        // itself look like an edit to apply. The name is checked because deletions in the window
        // can shift the indexes.
        std::vector<model::Queue>& applied = state.last_applied.queues;
        if (i < applied.size() && applied[i].name == working.name) {
            applied[i].items = model::merge_queue_members(applied[i].items, seen, app_queue->items);
        }
        // Moved forward only after both merges, which need the old base to tell an added id from a
        // removed one.
        seen = app_queue->items;
    }
}

void choose_row(SchedulerState& state, std::size_t row) {
    // The row just after the last queue is the limits row, and anything beyond is cut to it: with
    // 3 queues, row 7 becomes 3.
    state.selected_row = std::min(row, state.queues.size());
    state.tree.selected = state.selected_row;
    state.files = TableView{};
    state.fields.typed.clear();
    state.fields.focused.reset();
}

void open_on_queue(SchedulerState& state, std::size_t queue, SchedulerPage page) {
    // Without queues there is no last row, and the subtraction below would wrap around to a huge
    // number.
    if (state.queues.empty()) return;
    choose_row(state, std::min(queue, state.queues.size() - 1));
    state.tree.reveal = true;
    state.page = page;
}

bool queue_selected(const SchedulerState& state) { return state.selected_row < state.queues.size(); }

void ask_new_queue(SchedulerState& state) {
    state.new_queue_name = model::scheduler::new_queue_name(state.queues.size() + 1);
}

bool accept_queue_name(SchedulerState& state, std::chrono::year_month_day today) {
    if (!state.new_queue_name) return false;
    std::string name(model::scheduler::trimmed_queue_name(*state.new_queue_name));
    // The comparison is with the working queues, so the name of a queue deleted here is free again
    // even before that deletion is applied.
    if (name.empty() || queue_named(state.queues, name)) {
        state.new_queue_name = std::move(name);
        return false;
    }
    model::Queue queue = model::Queue::create(std::move(name), false);
    // The form is made before the queue is moved away, and both are appended together so that they
    // keep the same index.
    state.forms.push_back(queue_to_form(queue, today));
    state.queues.push_back(std::move(queue));
    choose_row(state, state.queues.size() - 1);
    state.tree.reveal = true;
    state.page = SchedulePage;
    state.new_queue_name.reset();
    return true;
}

void drop_queue_name(SchedulerState& state) { state.new_queue_name.reset(); }

bool delete_enabled(const SchedulerState& state) {
    return queue_selected(state) && state.selected_row >= first_own_queue;
}

void ask_delete(SchedulerState& state) {
    if (!delete_enabled(state)) return;
    // The row is kept apart from the selection, so the answer concerns the queue that was asked
    // about even if another row is chosen meanwhile.
    state.delete_index = state.selected_row;
    state.delete_question =
        i18n::format_named(i18n::tr("Delete the queue \"{queue}\"? Its downloads stay in the list."),
                           {{"queue", i18n::tr(state.queues[state.selected_row].name)}});
}

void answer_delete(SchedulerState& state, bool yes) {
    state.delete_question.reset();
    const std::size_t index = state.delete_index;
    // The index is checked again, because the list may have become shorter since the question was
    // asked.
    if (!yes || index >= state.queues.size() || index < first_own_queue) return;
    state.queues.erase(state.queues.begin() + static_cast<std::ptrdiff_t>(index));
    // The form goes with its queue; otherwise each later queue would be paired with the form of
    // the one before it.
    if (index < state.forms.size()) state.forms.erase(state.forms.begin() + static_cast<std::ptrdiff_t>(index));
    // The index is at least 2 here, so the row above always exists.
    choose_row(state, index - 1);
}

bool is_running(std::span<const std::string> running, const std::string& name) {
    return std::ranges::find(running, name) != running.end();
}

bool start_enabled(const SchedulerState& state, std::span<const std::string> running) {
    return queue_selected(state) && !is_running(running, state.queues[state.selected_row].name);
}

bool stop_enabled(const SchedulerState& state, std::span<const std::string> running) {
    return queue_selected(state) && is_running(running, state.queues[state.selected_row].name);
}

// Adds an Apply only when something changed, then the Start behind it. On the limits row no queue
// is selected and nothing is sent, not even the edits.
void start_now(SchedulerState& state, std::vector<SchedulerAction>& actions) {
    if (!queue_selected(state)) return;
    apply(state, actions);
    actions.emplace_back(Start{state.queues[state.selected_row].name});
}

// Sends no Apply, so unapplied edits stay in the window.
void stop_now(const SchedulerState& state, std::vector<SchedulerAction>& actions) {
    if (queue_selected(state)) actions.emplace_back(Stop{state.queues[state.selected_row].name});
}

void clean_limit_texts(SchedulerState& state) {
    for (auto [text, digits] : {std::pair{&state.mb_text, mb_digits}, std::pair{&state.hours_text, hours_digits}}) {
        // Other characters go before the cut, so they do not use up the length: "a1234567" in the
        // mb box becomes "123456", while cutting first would leave "12345".
        std::erase_if(*text, [](char c) { return c < '0' || c > '9'; });
        if (text->size() > digits) text->resize(digits);
    }
}

}  // namespace harvel::app::scheduler
