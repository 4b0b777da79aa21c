#pragma once
// A keychain call that never hangs: the call carries a cancellable that a
// timer thread cancels once the call has run for `keychain_call_limit`. A
// keyring that owns its bus name but never answers then costs that long and
// no longer; the call ends as if there were no keychain.

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace harvel::platform::secrets::detail {

inline constexpr std::chrono::seconds keychain_call_limit{2};

class CallDeadline {
public:
    CallDeadline();
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;
    // Ends the timer; the cancellable is released after it.
    ~CallDeadline();

    GCancellable* cancellable() const { return cancellable_; }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread timer_;
};

}  // namespace harvel::platform::secrets::detail
