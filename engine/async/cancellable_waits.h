#pragma once
// The waits of a download that its cancellation token can end: sleeps and
// the speed limiters. A wait is set up and cancelled on a strand, which the
// token's callback (which may run on any thread) reaches it through, so no
// wait is touched from two threads at once, and a cancel that comes as a
// wait starts ends it as it would once it waits.

#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"

namespace harvel::engine {

class DownloadShared;
struct DownloadOptions;
struct LimiterChain;

// The token's callback for one wait: terminal cancellation, sent through
// the wait's own executor (made outside any coroutine: g++ 12 mishandles
// lambdas written inside one).
std::function<void()> cancel_through(asio::any_io_executor executor,
                                     std::shared_ptr<asio::cancellation_signal> signal);

// The executor itself when it is a strand, else a strand of its own over
// it: a cancellation sent through it never meets the operation it cancels
// on another thread (on a plain pool it could reach a wait that another
// thread was just ending, and touch its freed timer).
asio::any_io_executor serialised(const asio::any_io_executor& executor);

namespace detail {

// or_cancel's work on the wait's strand: the token's hook, its check and
// the start of the operation there, so a cancel (posted to the strand)
// comes either before the hook, and is seen by the check, or after the
// operation's cancellation slot is set. The operation runs as a coroutine
// of its own, so a wait it was at when cancelled, or one it begins after,
// throws into its completion here, never out of the caller.
template <typename T>
asio::awaitable<std::optional<T>> run_or_cancel(asio::awaitable<T> operation, CancellationToken token) {
    auto strand = co_await asio::this_coro::executor;
    auto signal = std::make_shared<asio::cancellation_signal>();
    // The hook goes with this frame however it ends, so a wait whose
    // runtime is torn down leaves no callback behind on the token.
    CancelHook hook(token, cancel_through(strand, signal));
    if (token.is_cancelled()) co_return std::nullopt;
    auto [failure, result] = co_await asio::co_spawn(
        strand, std::move(operation),
        asio::bind_cancellation_slot(signal->slot(), asio::experimental::as_tuple(asio::use_awaitable)));
    if (token.is_cancelled()) co_return std::nullopt;
    if (failure) std::rethrow_exception(failure);
    co_return std::optional<T>(std::move(result));
}

}  // namespace detail

// Runs `operation` until it ends or `token` is cancelled; a cancelled token
// sends the operation asio's terminal cancellation and answers nothing,
// whatever the operation then answered or threw. The operation must end
// promptly when cancelled, and its result be default-constructible.
template <typename T>
asio::awaitable<std::optional<T>> or_cancel(asio::awaitable<T> operation,
                                            const CancellationToken& token) {
    if (token.is_cancelled()) co_return std::nullopt;
    auto strand = serialised(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(strand, detail::run_or_cancel(std::move(operation), token),
                                      asio::use_awaitable);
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
// Takes `bytes` from each limiter of `chain` in turn; false when the token
// ended a wait.
asio::awaitable<bool> throttle_or_cancel(LimiterChain chain, std::uint64_t bytes,
                                         const CancellationToken& token);

}  // namespace harvel::engine
