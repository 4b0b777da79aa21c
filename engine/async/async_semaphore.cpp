// Permits go from a release straight to the oldest waiter and are put back
// only when nobody waits: that is what keeps the order of arrival.

#include "engine/async/async_semaphore.h"

#include <utility>

namespace harvel::engine {

// The subscriber handed to the wake-up: a plain type, since g++ 12 destroys
// what a lambda written inside a coroutine captures more than once.
struct SemaphoreQueue {
    AsyncSemaphore* semaphore;
    void operator()(detail::Wake wake) const { semaphore->enqueue(std::move(wake)); }
};

asio::awaitable<AsyncSemaphore::Permit> AsyncSemaphore::acquire() {
    auto granted = detail::suspend_until_woken(SemaphoreQueue{this});
    co_await std::move(granted);
    co_return Permit(this);
}

void AsyncSemaphore::enqueue(detail::Wake wake) {
    {
        std::lock_guard lock(mutex_);
        // A free permit means nobody waits: release hands permits to
        // waiters directly, so the order of arrival holds.
        if (available_ == 0) {
            waiters_.push_back(std::move(wake));
            return;
        }
        --available_;
    }
    wake();
}

void AsyncSemaphore::release() {
    detail::Wake next;
    {
        std::lock_guard lock(mutex_);
        if (waiters_.empty()) {
            ++available_;
            return;
        }
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    next();
}

std::size_t AsyncSemaphore::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t AsyncSemaphore::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

}  // namespace harvel::engine
