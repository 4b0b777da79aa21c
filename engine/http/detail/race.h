#pragma once
// A wait on an operation that knows nothing of cancellation tokens (a name
// look-up), ended early by the token: the operation then runs on unseen
// and its answer is dropped, so it must own what it uses.

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include <memory>
#include <mutex>
#include <optional>

#include "engine/cancellation.h"
#include "engine/http/detail/wake.h"

namespace harvel::engine::detail {

// Nothing when the token ended the wait (or the operation threw).
template <typename T>
asio::awaitable<std::optional<T>> or_cancelled(asio::awaitable<T> operation,
                                               CancellationToken cancel) {
    struct State {
        std::mutex mutex;
        bool over = false;
        std::optional<T> answer;
        Wake waiter;

        void settle(std::optional<T> value) {
            Wake wake;
            {
                std::lock_guard lock(mutex);
                if (over) return;
                over = true;
                answer = std::move(value);
                wake = std::move(waiter);
                waiter = nullptr;
            }
            if (wake) wake();
        }
    };
    auto state = std::make_shared<State>();
    asio::co_spawn(
        co_await asio::this_coro::executor,
        [state, operation = std::move(operation)]() mutable -> asio::awaitable<void> {
            std::optional<T> answer;
            try {
                answer = co_await std::move(operation);
            } catch (...) {
            }
            state->settle(std::move(answer));
        },
        asio::detached);
    const auto id = cancel.on_cancel([state] { state->settle(std::nullopt); });
    co_await suspend_until_woken([state](Wake wake) {
        std::unique_lock lock(state->mutex);
        if (!state->over) {
            state->waiter = std::move(wake);
            return;
        }
        lock.unlock();
        wake();
    });
    cancel.forget(id);
    std::lock_guard lock(state->mutex);
    co_return std::move(state->answer);
}

}  // namespace harvel::engine::detail
