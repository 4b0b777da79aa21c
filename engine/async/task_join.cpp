// The result kept under a lock and announced twice: to blocked threads by a
// condition variable, to waiting tasks by a wake notification.

#include "engine/async/task_join.h"

#include <chrono>

namespace harvel::engine {

void TaskJoin::finish(TaskResult result) {
    {
        // The lock covers only the store; both announcements come after it, so a woken waiter does
        // not run straight into a held mutex.
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    }
    changed_.notify_all();
    wake_.notify_waiters();
}

void TaskJoin::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        failure_ = failure;
    }
    changed_.notify_all();
    wake_.notify_waiters();
}

bool TaskJoin::finished() const {
    std::lock_guard lock(mutex_);
    return result_.has_value() || failure_;
}

// The caller must hold mutex_ and have seen a result or a failure. The result is copied out, so
// several joiners can each have it.
TaskResult TaskJoin::take_locked() const {
    if (failure_) std::rethrow_exception(failure_);
    return *result_;
}

asio::awaitable<TaskResult> TaskJoin::join() {
    for (;;) {
        const auto armed = wake_.arm();
        {
            std::lock_guard lock(mutex_);
            if (result_ || failure_) co_return take_locked();
        }
        // The hour only bounds one sleep: whatever ends it, the loop arms again and looks at the
        // result afresh.
        co_await wake_.sleep_or_woken(armed, std::chrono::hours(1));
    }
}

asio::awaitable<bool> TaskJoin::ended_or(std::chrono::steady_clock::time_point deadline) {
    const auto armed = wake_.arm();
    const auto now = std::chrono::steady_clock::now();
    if (finished() || deadline <= now) co_return true;
    auto sleeping = wake_.sleep_or_woken(armed, deadline - now);
    // Woken and Slept both count as true, so true alone does not prove that the task finished.
    co_return co_await std::move(sleeping) != WakeNotification::Wake::Cancelled;
}

}  // namespace harvel::engine
