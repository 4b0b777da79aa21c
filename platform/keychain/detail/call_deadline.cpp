/*
 * Pairs a cancellable with a timer thread for the lifetime of one object: the constructor starts
 * the clock, and the destructor stops it and waits for it.
 */
#include "platform/keychain/detail/call_deadline.h"

#include <pthread.h>

#include <system_error>

#include "platform/keychain/sign_in_log.h"

namespace harvel::platform::secrets::detail {

CallDeadline::CallDeadline() : cancellable_(g_cancellable_new()) {
    try {
        timer_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "keychain-clock");
            std::unique_lock lock(mutex_);
            // The predicate also catches a `done_` set before the wait began, so a quick call does
            // not cost the full limit.
            if (!finished_.wait_for(lock, keychain_call_limit, [this] { return done_; })) {
                g_cancellable_cancel(cancellable_);
            }
        });
    } catch (const std::system_error& error) {
        // Without its timer the call may wait for the bus's own time-out;
        // it still ends.
        log_warning(std::string("sign-ins: keychain-clock: no thread to run it on: ") + error.what());
    }
}

CallDeadline::~CallDeadline() {
    {
        // Set under the mutex, or the timer could miss the notice between its check and its sleep.
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_all();
    if (timer_.joinable()) timer_.join();
    g_object_unref(cancellable_);
}

}  // namespace harvel::platform::secrets::detail
