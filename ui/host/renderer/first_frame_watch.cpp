/*
 * Adds up the time the window thread spends outside the program's own code, under a mutex because
 * the guard's thread reads the sum meanwhile. begin_attempt starts the count, enter_own_code
 * closes the running interval and leave_own_code opens the next. An empty api_time_ marks an
 * attempt that isn't watched.
 */
#include "ui/host/renderer/first_frame_watch.h"

#include <utility>

namespace harvel::ui::host {

WatchClock::time_point record_start_time() {
    static const WatchClock::time_point start = WatchClock::now();
    return start;
}

void FirstFrameWatch::begin_attempt(bool watched, WatchClock::time_point now) {
    std::lock_guard lock(mutex_);
    if (watched) {
        // Counting starts at once, as if own code had just been left.
        since_ = now;
        api_time_ = WatchClock::duration::zero();
    } else {
        since_.reset();
        api_time_.reset();
    }
}

void FirstFrameWatch::leave_own_code(WatchClock::time_point now) {
    if (first_frame_seen()) return;
    std::lock_guard lock(mutex_);
    if (api_time_ && !since_) since_ = now;
}

void FirstFrameWatch::enter_own_code(WatchClock::time_point now) {
    if (first_frame_seen()) return;
    std::lock_guard lock(mutex_);
    if (!api_time_) return;
    // Leaving at 100 ms and entering at 350 ms adds 250 ms; a second entry finds since_ empty and
    // adds nothing.
    if (const auto left = std::exchange(since_, std::nullopt)) *api_time_ += now - *left;
}

std::optional<WatchClock::duration> FirstFrameWatch::api_time(WatchClock::time_point now) const {
    std::lock_guard lock(mutex_);
    if (!api_time_) return std::nullopt;
    // The open interval is included, or a driver call that never returns would never bring the sum
    // to the limit.
    return *api_time_ + (since_ ? now - *since_ : WatchClock::duration::zero());
}

// exchange hands back the old value, so just the first caller sees false and gets true.
bool FirstFrameWatch::notice_first_frame() { return !first_frame_.exchange(true, std::memory_order_acq_rel); }

// Never destroyed: the thread "1st frame watch" reads it until its limit,
// also after a window that ended first.
FirstFrameWatch& first_frame_watch() {
    static FirstFrameWatch* const watch = new FirstFrameWatch;
    return *watch;
}

std::string first_frame_line(std::chrono::milliseconds after_start, std::optional<std::chrono::milliseconds> api) {
    std::string line = "first frame drawn, " + std::to_string(after_start.count()) + " ms after start";
    if (api) line += " (" + std::to_string(api->count()) + " ms of it counted for the API)";
    return line;
}

}  // namespace harvel::ui::host
