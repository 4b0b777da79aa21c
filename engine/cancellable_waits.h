#pragma once
// The waits of a download that its cancellation token can end: sleeps and
// the speed limiters. A download's tasks run on a strand, and the token's
// callback (which may run on any thread) reaches the wait through that
// strand, so no wait is touched from two threads at once.

#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/cancellation.h"

namespace harvel::engine {

class DownloadShared;
struct DownloadOptions;

// Runs `operation` until it ends or `token` is cancelled; a cancelled token
// sends the operation asio's terminal cancellation and answers nothing.
// The operation must end promptly when cancelled.
template <typename T>
asio::awaitable<std::optional<T>> or_cancel(asio::awaitable<T> operation,
                                            const CancellationToken& token) {
    auto executor = co_await asio::this_coro::executor;
    auto signal = std::make_shared<asio::cancellation_signal>();
    const auto id = token.on_cancel([executor, signal] {
        asio::post(executor, [signal] { signal->emit(asio::cancellation_type::terminal); });
    });
    T result = co_await asio::co_spawn(
        executor, std::move(operation),
        asio::bind_cancellation_slot(signal->slot(), asio::use_awaitable));
    token.forget(id);
    if (token.is_cancelled()) co_return std::nullopt;
    co_return std::optional<T>(std::move(result));
}

// Sleeps `delay`; false when the token ended the sleep.
asio::awaitable<bool> cancellable_sleep(std::chrono::nanoseconds delay,
                                        const CancellationToken& token);

// The same with the delay capped at 10 s (refresh pages ask for any wait).
asio::awaitable<bool> await_or_cancel(std::chrono::nanoseconds delay,
                                      const CancellationToken& token);

// Takes `bytes` from the download's own limiter, then from the global one
// when the options carry it; false when the token ended the wait.
asio::awaitable<bool> throttle_or_cancel(DownloadShared& shared, const DownloadOptions& options,
                                         std::uint64_t bytes, const CancellationToken& token);

}  // namespace harvel::engine
