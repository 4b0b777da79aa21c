/*
 * Lets other threads end the loop's sleep early; the flag under the mutex keeps a wake that comes
 * before the wait.
 */
#include "app/headless/wake_channel.h"

namespace harvel::app::headless {

void WakeChannel::request_frame() {
    {
        std::lock_guard lock(mutex_);
        if (message_) return;
        message_ = true;
    }
    woken_.notify_one();
}

void WakeChannel::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate returns at once if a message is already there and sleeps on after a spurious
    // wake-up.
    woken_.wait_for(lock, limit, [this] { return message_; });
    message_ = false;
}

}  // namespace harvel::app::headless
