#pragma once
// A mutex that tasks await instead of blocking their thread, for work that
// must be serialised across suspensions (an address refresh).

#include <asio/awaitable.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <optional>
#include <system_error>

namespace harvel::engine {

class AsyncMutex {
public:
    class Guard {
    public:
        explicit Guard(AsyncMutex* mutex) : mutex_(mutex) {}
        Guard(Guard&& other) noexcept : mutex_(other.mutex_) { other.mutex_ = nullptr; }
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (mutex_) mutex_->unlock();
        }

    private:
        AsyncMutex* mutex_;
    };

    explicit AsyncMutex(const asio::any_io_executor& executor) : slot_(executor, 1) {}

    // Waits until the mutex is free, then holds it until the guard is dropped.
    asio::awaitable<Guard> lock();
    // Holds the mutex only when it is free now; never waits.
    std::optional<Guard> try_lock();

private:
    void unlock();

    // One buffered slot: a sender that finds it full waits, which is the lock.
    asio::experimental::concurrent_channel<void(std::error_code, int)> slot_;
};

}  // namespace harvel::engine
