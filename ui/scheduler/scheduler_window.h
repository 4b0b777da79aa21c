#pragma once
// "Scheduler" ("scheduler", 651 × 505): the queues' tree with "Download
// limits" after them, the selected queue's "Schedule" and "Files in the
// queue" pages or the download limits page, and the buttons under them;
// over it, "Enter queue name" and the "Delete queue" question while they
// ask. It edits only its state and appends its requests to the App (apply,
// start, stop) to a list the App carries out after the frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/help/guide_topics.h"
#include "app/helpers/next_start.h"
#include "app/scheduler/scheduler_state.h"
#include "model/records/item.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::scheduler {

inline constexpr dialogs::Extent scheduler_size{651, 505};
// On a low screen the queue tree and the files list give up to this much
// of their height, the "Schedule" page scrolls inside its frame (widened
// by the bar), and the buttons come up with them.
inline constexpr float scheduler_give = 150;

// What the window reads of the App, never changing it.
struct SchedulerInputs {
    std::function<const model::Item*(std::uint64_t)> find_download;
    const std::vector<model::Queue>& queues;
    std::span<const std::string> running;  // the running queues' names
    const std::optional<std::string>& wake_error;
    app::LocalTime now;
};

// False once the window closed (it applied first).
bool scheduler_window(dialogs::DialogOwner& owner, app::scheduler::SchedulerState& state, const SchedulerInputs& in,
                      std::vector<app::scheduler::SchedulerAction>& actions);

// The body; true when it asks to close (Close, or an Escape no calendar took).
bool scheduler_contents(memory::WidgetUi& ui, memory::Point origin, app::scheduler::SchedulerState& state,
                        const SchedulerInputs& in, std::vector<app::scheduler::SchedulerAction>& actions);

// The two right-hand pages apart from "Schedule".
// `lift`: what the files list gives up of its height.
void files_page(memory::WidgetUi& ui, memory::Point origin, app::scheduler::SchedulerState& state,
                const SchedulerInputs& in, float lift);
void limits_page(memory::WidgetUi& ui, memory::Point origin, app::scheduler::SchedulerState& state);

}  // namespace harvel::ui::scheduler
