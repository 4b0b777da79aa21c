#pragma once
// The scheduler window and the App: its four ways of opening, the names
// of the running queues it reads, and its requests carried out after its
// frame. An apply stops the running queues whose names are gone, replaces
// the queues (matched by name: a renamed queue is a new one, not running),
// moves a view of a queue to that name's new place (else to All), and sets
// the four download-limit settings.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/helpers/next_start.h"
#include "app/scheduler/scheduler_state.h"

namespace harvel::app {

class App;

namespace scheduler {

struct SchedulerOpening {
    enum class Way : std::uint8_t { Plain, Files, Schedule, NewQueue };
    Way way = Way::Plain;
    std::size_t queue = 0;  // Files and Schedule
};

std::vector<std::string> running_queue_names(const App& app);

// The App's clock as the window reads it.
LocalTime app_local_now(const App& app);
std::chrono::year_month_day app_today(const App& app);

void apply_scheduler_actions(App& app, std::span<const SchedulerAction> actions);

}  // namespace scheduler
}  // namespace harvel::app
