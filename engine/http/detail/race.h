#pragma once
// A wait on an operation that knows nothing of cancellation tokens (a name
// look-up), ended early by the token: the operation then runs on unseen
// and its answer is dropped, so it must own what it uses.

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/async/cancellation.h"
#include "engine/http/detail/wake.h"

namespace harvel::engine::detail {

// Whichever comes first of the operation's answer and the cancellation.
template <typename T>
struct RaceState {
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

// The operation's side of the race.
template <typename T>
asio::awaitable<void> settle_with_answer(std::shared_ptr<RaceState<T>> state,
                                         asio::awaitable<T> operation) {
    std::optional<T> answer;
    try {
        answer = co_await std::move(operation);
    } catch (...) {
    }
    state->settle(std::move(answer));
}

template <typename T>
std::function<void()> settle_on_cancel(std::shared_ptr<RaceState<T>> state) {
    return [state = std::move(state)] { state->settle(std::nullopt); };
}

template <typename T>
std::move_only_function<void(Wake)> wait_for_settling(std::shared_ptr<RaceState<T>> state) {
    return [state = std::move(state)](Wake wake) {
        std::unique_lock lock(state->mutex);
        if (!state->over) {
            state->waiter = std::move(wake);
            return;
        }
        lock.unlock();
        wake();
    };
}

// Nothing when the token ended the wait (or the operation threw).
template <typename T>
asio::awaitable<std::optional<T>> or_cancelled(asio::awaitable<T> operation,
                                               CancellationToken cancel) {
    auto state = std::make_shared<RaceState<T>>();
    // Kept apart: g++ 12 mishandles co_await inside a call's arguments.
    const auto executor = co_await asio::this_coro::executor;
    asio::co_spawn(executor, settle_with_answer(state, std::move(operation)), asio::detached);
    const CancelHook hook(cancel, settle_on_cancel(state));
    auto woken = suspend_until_woken(wait_for_settling(state));
    co_await std::move(woken);
    std::lock_guard lock(state->mutex);
    co_return std::move(state->answer);
}

}  // namespace harvel::engine::detail
