/*
 * Carries the queue runner's requests to the launch and wake helpers. The alarm, the hold and the
 * last alarm error go through the one wake controller that the constructor makes and this object
 * owns.
 */
#include "app/queues/queue_records.h"

#include <chrono>
#include <optional>

#include "app/launch/named_jobs.h"
#include "app/launch/spawn.h"
#include "app/wake/keep_awake_control.h"
#include "logging/logger.h"

namespace harvel::app {

void OffWindowWork::spawn_named(std::string name, std::vector<std::string> argv) {
    if (name == "rasdial") {
        launch::spawn_named(name, [] { launch::hang_up_dial_up(); });
        return;
    }
    // Other names run nothing; the words are joined, each with a space before it, just for the log
    // line.
    std::string line;
    for (const auto& word : argv) line += " " + word;
    logging::logger("harvel::app")->info("job \"{}\" has nothing to run here:{}", name, line);
}

void OffWindowWork::open_in_shell(std::string path) { launch::spawn_job(path); }

void OffWindowWork::keep_awake(const KeepAwake& wish) {
    wake::keep_awake(*controller_, wish, std::chrono::steady_clock::now());
}

void OffWindowWork::schedule_wake(std::span<const model::Queue> queues) {
    wake::schedule_timers(controller_->timers, queues, wake::wake_now(), wake::clock_resolver());
}

std::optional<std::string> OffWindowWork::wake_error() const { return controller_->timers.last_error; }

void OffWindowWork::release_hold() { wake::shutdown(*controller_); }

OffWindowWork::OffWindowWork() : controller_(std::make_unique<wake::WakeController>(wake::logind_controller())) {}
// Defined here because the header only declares WakeController, and the unique_ptr needs the whole
// type to delete it.
OffWindowWork::~OffWindowWork() = default;

}  // namespace harvel::app
