// The scheduler window and the App: its four openings through the command
// table (and the tray's entry), and its requests carried out: an apply
// stops the running queues whose names are gone, keeps running the ones
// whose names stay, follows a view of a queue to its new place, and sets
// the download limits; a start or stop of a name the App lacks does nothing.

#include <gtest/gtest.h>

#include "app/scheduler/scheduler_outcome.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

using scheduler_outcome = test::AppRig;
using K = CommandKind;
using scheduler::AppliedValue;
using scheduler::SchedulerAction;

// The queue is given by its position in the App's list, not by its name.
Command on_queue(K kind, std::uint64_t queue) {
    Command command = command_of(kind);
    command.queue = queue;
    return command;
}

std::vector<std::string> names_of(const std::vector<model::Queue>& queues) {
    std::vector<std::string> names;
    for (const model::Queue& queue : queues) names.push_back(queue.name);
    return names;
}

// Fixes the download limits so that a test about queues need not name them. The list is taken by
// value and moved on, so the caller keeps its own copy.
AppliedValue value_of(std::vector<model::Queue> queues) {
    return {.queues = std::move(queues), .mb = 200, .hours = 5, .limits_on = false, .limits_warn = true};
}

TEST_F(scheduler_outcome, TheFourOpeningsAndAnOpenWindowBroughtForward) {
    auto app = make_app({}, system_clock(), true);
    // The third queue, at index 2. It is also why position 40 is cut to row 2 and why the proposed
    // name ends in 4.
    app->queues.push_back(model::Queue::create("Night", false));
    struct Case {
        Command command;
        std::size_t row;
        std::uint8_t page;
        std::optional<std::string> name_asked;
    };
    const Case cases[] = {
        {command_of(K::Scheduler), 0, scheduler::SchedulePage, std::nullopt},
        {on_queue(K::EditQueue, 2), 2, scheduler::FilesPage, std::nullopt},
        {on_queue(K::EditQueue, 40), 2, scheduler::FilesPage, std::nullopt},
        {on_queue(K::ScheduleQueue, 1), 1, scheduler::SchedulePage, std::nullopt},
        {command_of(K::NewQueue), 0, scheduler::SchedulePage, "Queue # 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(command_debug_text(c.command));
        // An open window would only be brought forward and keep its page and row, so each case has
        // to start without one.
        app->scheduler_dialog.reset();
        app->message.reset();
        app->execute_command(c.command, {});
        ASSERT_TRUE(app->scheduler_dialog);
        EXPECT_FALSE(app->message) << "no \"not in this build\" notice";
        EXPECT_EQ(app->scheduler_dialog->selected_row, c.row);
        EXPECT_EQ(app->scheduler_dialog->page, c.page);
        EXPECT_EQ(app->scheduler_dialog->new_queue_name, c.name_asked);
        EXPECT_FALSE(app->scheduler_dialog->to_front);
    }
    // An edit not yet applied, in the window the last case left open. Opening the scheduler again
    // must raise that window and not build a new one from the App's settings.
    app->scheduler_dialog->limits_on = true;
    app->execute_command(command_of(K::Scheduler), {});
    EXPECT_TRUE(app->scheduler_dialog->to_front);
    EXPECT_TRUE(app->scheduler_dialog->limits_on) << "the open window keeps its edits";
}

TEST_F(scheduler_outcome, ApplyMatchesQueuesByName) {
    auto app = make_app();
    app->queues.push_back(model::Queue::create("A", false));
    app->queues.push_back(model::Queue::create("B", false));
    app->queues[0].running = true;  // "Main download queue"
    app->queues[3].running = true;  // "B"
    // The view refers to B by index, which goes wrong when a queue before it is deleted, unless
    // the apply corrects it.
    app->view = model::View::of_queue(3);
    // Cleared here so that the check at the end sees the apply set it.
    app->list_changed = false;

    // The main queue renamed, "A" deleted, a new "C".
    std::vector<model::Queue> queues = app->queues;
    queues[0].name = "Everything";
    // Index 2 is "A", so B moves from 3 to 2.
    queues.erase(queues.begin() + 2);
    queues.push_back(model::Queue::create("C", false));
    // The window hands its queues over as not running. The App must therefore take the running
    // state from its own list by name, or B would stop on every apply.
    for (model::Queue& queue : queues) queue.running = false;
    AppliedValue value = value_of(queues);
    value.limits_on = true;
    value.mb = 1;
    value.hours = 2;
    value.limits_warn = false;
    const std::vector<SchedulerAction> actions{scheduler::Apply{value}};
    scheduler::apply_scheduler_actions(*app, actions);

    EXPECT_EQ(names_of(app->queues),
              (std::vector<std::string>{"Everything", "Synchronization queue", "B", "C"}));
    // Only the name links an old queue to a new one. "Main download queue" is gone, so it counts
    // as removed, and "Everything" counts as a new queue.
    EXPECT_EQ(scheduler::running_queue_names(*app), std::vector<std::string>{"B"})
        << "the renamed queue stopped and starts not running";
    EXPECT_EQ(app->view, model::View::of_queue(2)) << "the view follows B";
    EXPECT_EQ(std::tie(app->settings.limits_on, app->settings.limits_mb, app->settings.limits_hours,
                       app->settings.limits_warn),
              std::make_tuple(true, 1U, 2U, false));
    EXPECT_TRUE(app->list_changed);

    // Starts from the list the App now holds, where index 2 is B, which is both running and in
    // view.
    queues = app->queues;
    queues.erase(queues.begin() + 2);
    scheduler::apply_scheduler_actions(*app, std::vector<SchedulerAction>{scheduler::Apply{value_of(queues)}});
    EXPECT_EQ(app->view, model::View{}) << "B is gone: All";
    EXPECT_TRUE(scheduler::running_queue_names(*app).empty());
}

TEST_F(scheduler_outcome, StartAndStopByNameAfterTheApplyBeforeThem) {
    auto app = make_app();
    // A queue with nothing to download ends as soon as it starts.
    const std::uint64_t id = add_row(*app, "/file.bin?rate=300000").id;
    std::vector<model::Queue> queues = app->queues;
    queues.push_back(model::Queue::create("Night", false));
    queues.back().items = {id};
    // The actions are carried out in order. "Night" exists only after the apply, so its start
    // would find nothing if it came first. Neither action for "Gone" may disturb the queue that
    // has just started.
    const std::vector<SchedulerAction> actions{scheduler::Apply{value_of(queues)}, scheduler::Start{"Night"},
                                               scheduler::Start{"Gone"}, scheduler::Stop{"Gone"}};
    scheduler::apply_scheduler_actions(*app, actions);
    EXPECT_EQ(scheduler::running_queue_names(*app), std::vector<std::string>{"Night"});
    // A stop needs no apply before it, since the App already has the queue under this name.
    scheduler::apply_scheduler_actions(*app, std::vector<SchedulerAction>{scheduler::Stop{"Night"}});
    EXPECT_TRUE(scheduler::running_queue_names(*app).empty());
}

}  // namespace
}  // namespace harvel::app
