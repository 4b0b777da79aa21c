// The scheduler's window, its name dialog and its delete question; see
// scheduler_window.h.

#include "ui/scheduler/scheduler_window.h"

#include <utility>

#include "app/made/process_values.h"
#include "ui/choice/time/once_at_picker.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/dialogs/queue_name/queue_name_window.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::scheduler {
namespace {

namespace sched = app::scheduler;

// Does nothing unless the state holds a new queue name. The names handed to the window come from
// the state's own queues, not from in.queues.
void name_dialog(dialogs::DialogOwner& owner, sched::SchedulerState& state, const SchedulerInputs& in) {
    if (!state.new_queue_name) return;
    std::vector<std::string> names;
    for (const model::Queue& queue : state.queues) names.push_back(queue.name);
    const auto step = dialogs::queue_name_window(owner, *state.new_queue_name, names);
    if (dialogs::kind_of(step) == dialogs::StepKind::done) {
        // floor cuts the time of day from in.now and leaves the local date: 15 December 05:00
        // becomes 15 December.
        sched::accept_queue_name(state, app::scheduler::Date(std::chrono::floor<std::chrono::days>(in.now)));
    } else if (dialogs::kind_of(step) == dialogs::StepKind::closed) {
        sched::drop_queue_name(state);
    }
}

void delete_question(dialogs::DialogOwner& owner, sched::SchedulerState& state) {
    if (!state.delete_question) return;
    const auto step = dialogs::confirm_window(owner, {*state.delete_question, "Delete queue"});
    // Both done and closed end the question, but just done counts as yes, so closing the window
    // answers no.
    if (dialogs::kind_of(step) != dialogs::StepKind::open) {
        sched::answer_delete(state, dialogs::kind_of(step) == dialogs::StepKind::done);
    }
}

}  // namespace

bool scheduler_window(dialogs::DialogOwner& owner, sched::SchedulerState& state, const SchedulerInputs& in,
                      std::vector<sched::SchedulerAction>& actions) {
    sched::follow_queues(state, in.queues);
    // exchange clears the wish as it reads it, so the window is raised in one frame and not in
    // each later one. With no window to raise, the wish is spent all the same.
    if (std::exchange(state.to_front, false)) {
        if (const auto window = owner.host.window_of("scheduler"))
            dialogs::bring_dialog_forward(owner.ui.store(), owner.host.native(*window), "scheduler", app::offscreen());
    }
    const dialogs::DialogRequest request{.id = "scheduler",
                                         .title = "Scheduler",
                                         .base_size = scheduler_size,
                                         .give = scheduler_give,
                                         .give_width = dialogs::scroll_bar_room,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::scheduler_topic};
    const auto step = dialogs::show_dialog<std::monostate>(
        owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<> {
            if (scheduler_contents(ui, origin, state, in, actions)) return dialogs::Closed{};
            return dialogs::Open{};
        });
    // Closed by Close, Escape or the caption's close box alike.
    if (dialogs::kind_of(step) == dialogs::StepKind::closed) {
        choice::scheduler::once_at_picker(owner.ui, state.fields);
        // The requests must be in the list before false is returned: show_scheduler destroys this
        // state on false, and carries out the list after that.
        sched::apply(state, actions);
        return false;
    }
    // These two run after the body, so a name entry or question that the body puts in the state
    // shows in the same frame. The frame that closes the window skips both.
    name_dialog(owner, state, in);
    delete_question(owner, state);
    return true;
}

}  // namespace harvel::ui::scheduler
