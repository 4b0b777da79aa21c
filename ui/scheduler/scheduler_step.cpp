// Row 41 of the dialogs' fixed order: the scheduler window drawn over the
// App's rows, queues and running names, then its requests carried out.

#include "app/core/app.h"
#include "app/scheduler/scheduler_outcome.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/scheduler/scheduler_window.h"

namespace harvel::ui::dialogs {

void show_scheduler(app::App& app, DialogOwner& owner) {
    if (!app.scheduler_dialog) return;
    const std::vector<std::string> running = app::scheduler::running_queue_names(app);
    const std::optional<std::string> wake_error = app.off_window->wake_error();
    const scheduler::SchedulerInputs in{.find_download = [&app](std::uint64_t id) -> const model::Item* {
                                            return app.find_item(id);
                                        },
                                        .queues = app.queues,
                                        .running = running,
                                        .wake_error = wake_error,
                                        .now = app::scheduler::app_local_now(app)};
    std::vector<app::scheduler::SchedulerAction> actions;
    const bool open = scheduler::scheduler_window(owner, *app.scheduler_dialog, in, actions);
    if (!open) app.scheduler_dialog.reset();
    app::scheduler::apply_scheduler_actions(app, actions);
}

}  // namespace harvel::ui::dialogs
