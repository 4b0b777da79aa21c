// Each wait raced against the token: a page's refresh wait is capped, and a
// throttle passes the download's own limiter, then the global one.

#include "engine/async/cancellable_waits.h"

#include <algorithm>
#include <typeinfo>
#include <asio/experimental/as_tuple.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include "engine/download.h"

namespace harvel::engine {

namespace {

// Longest wait a page's refresh instruction gets.
constexpr std::chrono::nanoseconds refresh_cap = std::chrono::seconds(10);

asio::awaitable<bool> sleep_for(std::chrono::nanoseconds delay) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    auto [error] = co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
    co_return !error;
}

}  // namespace

asio::any_io_executor serialised(const asio::any_io_executor& executor) {
    // The type is compared, not asked of target<T>(): asio 1.22's target()
    // casts to whatever it is asked for, so a plain pool's executor passed
    // for a strand and its waits met their cancels on two threads at once.
    const std::type_info& type = executor.target_type();
    if (type == typeid(asio::strand<asio::any_io_executor>) ||
        type == typeid(asio::strand<asio::io_context::executor_type>)) {
        return executor;
    }
    return asio::make_strand(executor);
}

std::function<void()> cancel_through(asio::any_io_executor executor,
                                     std::shared_ptr<asio::cancellation_signal> signal) {
    return [executor, signal] {
        asio::post(executor, [signal] { signal->emit(asio::cancellation_type::terminal); });
    };
}

asio::awaitable<bool> cancellable_sleep(std::chrono::nanoseconds delay,
                                        const CancellationToken& token) {
    if (token.is_cancelled()) co_return false;
    auto slept = co_await or_cancel(sleep_for(delay), token);
    co_return slept.has_value();
}

asio::awaitable<bool> await_or_cancel(std::chrono::nanoseconds delay,
                                      const CancellationToken& token) {
    co_return co_await cancellable_sleep(std::min(delay, refresh_cap), token);
}

asio::awaitable<bool> throttle_or_cancel(DownloadShared& shared, const DownloadOptions& options,
                                         std::uint64_t bytes, const CancellationToken& token) {
    return throttle_or_cancel(LimiterChain{&shared.limiter, options.global_limiter.get()}, bytes,
                              token);
}

asio::awaitable<bool> throttle_or_cancel(LimiterChain chain, std::uint64_t bytes,
                                         const CancellationToken& token) {
    // A chunk the buckets let through at once (no limit, or credit left)
    // costs no task: only a ticket owed is waited for, raced against the
    // token. Every chunk of every connection comes this way.
    for (Limiter* limiter : {chain.first, chain.second}) {
        if (limiter == nullptr) continue;
        if (token.is_cancelled()) co_return false;
        const std::optional<WaitTicket> ticket = limiter->consume(bytes);
        if (!ticket) continue;
        auto paid = co_await or_cancel(limiter->wait(*ticket), token);
        if (!paid || *paid == AcquireOutcome::Cancelled) co_return false;
    }
    co_return true;
}

}  // namespace harvel::engine
