// The process-wide drag-out flag and the end of the last drag.

#include "platform/dragout/drag_flags.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace harvel::platform::dragout {
namespace {

std::atomic<bool> dragging{false};

struct EndTime {
    std::mutex lock;
    std::optional<std::chrono::steady_clock::time_point> at;
};
EndTime& end_time() {
    static EndTime instance;
    return instance;
}

}  // namespace

// The exchange sets the flag and returns its former value in one step, so of two callers at once
// only one gets true.
bool claim_drag() { return !dragging.exchange(true); }

void release_claim() { dragging.store(false); }

void drag_ended(std::chrono::steady_clock::time_point now) {
    {
        std::lock_guard guard(end_time().lock);
        end_time().at = now;
    }
    dragging.store(false);
}

bool drag_out_recent(std::chrono::steady_clock::time_point now) {
    // The flag is read before the time, matching drag_ended's order. An end at 10.0 s counts at
    // 10.4 s, no longer at 10.5 s.
    if (dragging.load()) return true;
    std::lock_guard guard(end_time().lock);
    return end_time().at && now - *end_time().at < drag_quiet;
}

}  // namespace harvel::platform::dragout
