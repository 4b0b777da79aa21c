#include "app/watch/look_context.h"

#include "logging/logger.h"

namespace harvel::app {

SetOnceCell<WakeFunction>& look_wake_cell() {
    // Never freed: the look watches' detached threads wake through it to the end.
    static auto& cell = *new SetOnceCell<WakeFunction>;
    return cell;
}

SetOnceCell<WakeFunction>& clipboard_wake_cell() {
    // Never freed: the clipboard's threads wake through it to the end.
    static auto& cell = *new SetOnceCell<WakeFunction>;
    return cell;
}

void wake_through(const SetOnceCell<WakeFunction>& cell) {
    if (const auto wake = cell.get()) wake->wake();
}

namespace lookwatch {

void start(const std::string& name, launch::Job body) {
    if (const auto started = launch::start_detached_thread(name, std::move(body)); !started)
        logging::logger("harvel::lookwatch")->warn("{}: no thread to read it ({}), not followed", name, started.error());
}

}  // namespace lookwatch

}  // namespace harvel::app
