#pragma once
// Where a task leaves its outcome for the window thread: one request, one
// slot, filled by the task (each fill replaces what was there) and looked
// into while drawing. A requester that loses interest drops its reference;
// the task still writes into it. Unlike an answer slot it has no question,
// time or busy mark.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/wake/wake.h"

namespace harvel::app {

template <typename T>
class ResultSlot {
public:
    static std::shared_ptr<ResultSlot> make_empty() { return std::make_shared<ResultSlot>(); }

    void fill(T outcome) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(outcome);
        }
        filled_.notify_all();
    }
    // Fills, then asks for a frame once the lock is let go.
    void fill_and_wake(T outcome, const WakeFunction& wake) {
        fill(std::move(outcome));
        wake();
    }
    std::optional<T> peek() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    std::optional<T> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::nullopt);
    }
    // Waits at most `patience` for the outcome, for the one place that may
    // block: the end of the session.
    std::optional<T> take_within(std::chrono::nanoseconds patience) {
        std::unique_lock lock(mutex_);
        filled_.wait_for(lock, patience, [this] { return value_.has_value(); });
        return std::exchange(value_, std::nullopt);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::optional<T> value_;
};

}  // namespace harvel::app
