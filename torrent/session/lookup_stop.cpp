/*
 * Keeps one callback and runs it at most once, whichever of stop and registration comes first.
 */
#include "torrent/session/lookup_stop.h"

#include <utility>

namespace harvel::torrent {

void LookupStop::stop() {
    std::function<void()> end;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        end = std::exchange(end_, nullptr);
    }
    // Runs after the lock is released, so `end` may call this object without deadlocking.
    if (end) end();
}

bool LookupStop::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void LookupStop::on_stop(std::function<void()> end) {
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            end_ = std::move(end);
            return;
        }
    }
    if (end) end();
}

}  // namespace harvel::torrent
