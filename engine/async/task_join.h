#pragma once
// The far end of a spawned download task: it holds the task's result once
// the task has ended, and lets any number of callers wait for it, from a
// task on the runtime or from a plain thread.

#include <asio/awaitable.hpp>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "engine/async/wake_notification.h"
#include "engine/download.h"

namespace harvel::engine {

class TaskJoin {
public:
    // Called once, by the task's completion. A task that ended with an
    // exception hands that over instead of a result.
    void finish(TaskResult result);
    void fail(std::exception_ptr failure);

    bool finished() const;
    // Returns once the task has ended or at `deadline`, whichever comes
    // first: true, or false when the calling task's cancellation slot
    // fired first.
    asio::awaitable<bool> ended_or(std::chrono::steady_clock::time_point deadline);
    // The result; an exception that ended the task is thrown again here.
    asio::awaitable<TaskResult> join();

private:
    TaskResult take_locked() const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    WakeNotification wake_;
    std::optional<TaskResult> result_;
    std::exception_ptr failure_;
};

}  // namespace harvel::engine
