#pragma once
// A fetch raced against a timer: the loser is cancelled through its
// cancellation slot, and the engine's token ends the request in flight, so
// a time-out never leaves a request running after the caller moved on.

#include <asio/experimental/as_tuple.hpp>
#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <optional>
#include <variant>

#include "engine/async/cancellation.h"

namespace harvel::tools::manifest {

// Ends the work's token when the timer fires; a cancelled wait (the work
// won) leaves the token alone.
asio::awaitable<void> cancel_when_due(asio::steady_timer& timer, engine::CancellationToken cancel);

// `work` must take `cancel` as the token of every request it makes.
template <typename T>
asio::awaitable<std::optional<T>> within_limit(std::chrono::steady_clock::duration limit,
                                               asio::awaitable<std::optional<T>> work,
                                               engine::CancellationToken cancel) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer timer(co_await asio::this_coro::executor, limit);
    auto due = cancel_when_due(timer, cancel);
    auto raced = co_await (std::move(work) || std::move(due));
    if (raced.index() != 0 || cancel.is_cancelled()) co_return std::nullopt;
    co_return std::move(std::get<0>(raced));
}

}  // namespace harvel::tools::manifest
