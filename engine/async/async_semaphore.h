#pragma once
// A counting semaphore that tasks await instead of blocking their thread.
// Waiters get their permits in the order they asked, so a task that waits
// long is never overtaken by later ones.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <deque>
#include <mutex>

#include "engine/http/detail/wake.h"

namespace harvel::engine {

class AsyncSemaphore {
public:
    class Permit {
    public:
        explicit Permit(AsyncSemaphore* semaphore) : semaphore_(semaphore) {}
        Permit(Permit&& other) noexcept : semaphore_(other.semaphore_) { other.semaphore_ = nullptr; }
        Permit& operator=(Permit&&) = delete;
        ~Permit() {
            if (semaphore_) semaphore_->release();
        }

    private:
        AsyncSemaphore* semaphore_;
    };

    explicit AsyncSemaphore(std::size_t permits) : available_(permits) {}
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Waits for a permit, held until the Permit is dropped. A waiter whose
    // runtime is torn down while it waits is dropped with it; the permit
    // handed to it then is lost, which only matters to a process that goes
    // on after tearing its runtime down.
    asio::awaitable<Permit> acquire();

    std::size_t available() const;
    std::size_t waiting() const;

private:
    friend struct SemaphoreQueue;
    void enqueue(detail::Wake wake);
    void release();

    mutable std::mutex mutex_;
    std::size_t available_;
    std::deque<detail::Wake> waiters_;
};

}  // namespace harvel::engine
