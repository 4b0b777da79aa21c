// The scheduler window's openings and outcomes; see scheduler_outcome.h.

#include "app/scheduler/scheduler_outcome.h"

#include <algorithm>
#include <optional>

#include "app/core/app.h"

namespace harvel::app {
namespace scheduler {
namespace {

// Gives the first place with exactly this name. Places shift when queues are deleted, so what must
// survive a new list is looked up by name.
std::optional<std::size_t> queue_index(const std::vector<model::Queue>& queues, const std::string& name) {
    const auto found = std::ranges::find(queues, name, &model::Queue::name);
    if (found == queues.end()) return std::nullopt;
    return static_cast<std::size_t>(found - queues.begin());
}

void apply_value(App& app, AppliedValue value) {
    const auto named = [&](const std::string& name) { return queue_index(value.queues, name).has_value(); };
    // Stopping comes before the list is replaced, because stop_queue takes an index into the App's
    // present queues.
    for (std::size_t i = 0; i < app.queues.size(); ++i) {
        if (app.queues[i].running && !named(app.queues[i].name)) app.stop_queue(i);
    }
    // The running names and the viewed queue's name are copied out here, since the move below
    // discards the list they are read from.
    const std::vector<std::string> running = running_queue_names(app);
    std::optional<std::string> shown;
    if (app.view.kind == model::ViewKind::Queue && app.view.queue < app.queues.size()) {
        shown = app.queues[app.view.queue].name;
    }
    app.queues = std::move(value.queues);
    // The incoming flags are overwritten: a queue runs on only when its name was running just
    // before the swap.
    for (model::Queue& queue : app.queues) queue.running = is_running(running, queue.name);
    if (app.view.kind == model::ViewKind::Queue) {
        // With queues A, B, C, D and D in view at 3, deleting C moves the view to 2. A deleted or
        // renamed queue, or a view index that was already past the list, falls back to the default
        // view.
        const std::optional<std::size_t> place = shown ? queue_index(app.queues, *shown) : std::nullopt;
        app.view = place ? model::View::of_queue(*place) : model::View{};
    }
    app.settings.limits_on = value.limits_on;
    app.settings.limits_mb = value.mb;
    app.settings.limits_hours = value.hours;
    app.settings.limits_warn = value.limits_warn;
    app.list_changed = true;
}

}  // namespace

std::vector<std::string> running_queue_names(const App& app) {
    std::vector<std::string> names;
    for (const model::Queue& queue : app.queues) {
        if (queue.running) names.push_back(queue.name);
    }
    return names;
}

LocalTime app_local_now(const App& app) { return LocalTime(std::chrono::seconds(app.clock->local_now_secs())); }

std::chrono::year_month_day app_today(const App& app) {
    // The clock's seconds are already local, so flooring them to days gives the local calendar
    // date.
    return std::chrono::year_month_day(
        std::chrono::sys_days(std::chrono::floor<std::chrono::days>(app_local_now(app).time_since_epoch())));
}

void apply_scheduler_actions(App& app, std::span<const SchedulerAction> actions) {
    // Carried out in the order given, and names are looked up only at their turn: an Apply ahead
    // of a Start has already put a new queue in the list. A Start or Stop whose name is not found
    // is dropped.
    for (const SchedulerAction& action : actions) {
        if (const auto* applied = std::get_if<Apply>(&action)) {
            apply_value(app, applied->value);
        } else if (const auto* start = std::get_if<Start>(&action)) {
            if (const auto index = queue_index(app.queues, start->name)) app.start_queue(*index);
        } else if (const auto* stop = std::get_if<Stop>(&action)) {
            if (const auto index = queue_index(app.queues, stop->name)) app.stop_queue(*index);
        }
    }
}

}  // namespace scheduler

void App::open_scheduler(const scheduler::SchedulerOpening& opening) {
    using Way = scheduler::SchedulerOpening::Way;
    // An open window keeps its state with the unapplied edits in it; a fresh state is built only
    // when there is none.
    if (scheduler_dialog) {
        scheduler_dialog->to_front = true;
    } else {
        scheduler_dialog = scheduler::new_state(queues, settings, scheduler::app_today(*this));
    }
    scheduler::SchedulerState& state = *scheduler_dialog;
    switch (opening.way) {
        case Way::Plain: break;
        case Way::Files: scheduler::open_on_queue(state, opening.queue, scheduler::FilesPage); break;
        case Way::Schedule: scheduler::open_on_queue(state, opening.queue, scheduler::SchedulePage); break;
        case Way::NewQueue:
            // A name already being typed is kept rather than replaced by a new proposal.
            if (!state.new_queue_name) scheduler::ask_new_queue(state);
            break;
    }
    if (ctx) ctx->request_repaint();
}

}  // namespace harvel::app
