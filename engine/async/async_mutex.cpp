// The lock as a one-slot channel: locking sends into it and waits while it
// is full; unlocking takes the value back out.

#include "engine/async/async_mutex.h"

#include <asio/use_awaitable.hpp>

namespace harvel::engine {

asio::awaitable<AsyncMutex::Guard> AsyncMutex::lock() {
    co_await slot_.async_send(std::error_code{}, 0, asio::use_awaitable);
    co_return Guard(this);
}

std::optional<AsyncMutex::Guard> AsyncMutex::try_lock() {
    if (!slot_.try_send(std::error_code{}, 0)) return std::nullopt;
    return Guard(this);
}

void AsyncMutex::unlock() {
    slot_.try_receive([](std::error_code, int) {});
}

}  // namespace harvel::engine
