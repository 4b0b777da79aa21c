#pragma once
// One coroutine waits for something another thread (the transfer thread)
// makes happen. The waiter hands a Wake to `subscribe`, which stores it or,
// when the awaited thing already happened, calls it at once; the call
// resumes the coroutine through its own executor, so no runtime thread ever
// blocks and the transfer thread never runs the coroutine itself.
//
// g++ 12 destroys what a capturing lambda written inside a coroutine holds
// more than once, and mishandles temporaries that live across a suspension
// (an argument built inside a co_await expression). Coroutines of the
// transport therefore write no capturing lambda (callables are made by
// plain functions, as here) and build every awaitable in a statement of its
// own before awaiting it.

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/use_awaitable.hpp>

#include <functional>
#include <utility>

namespace harvel::engine::detail {

// Called at most once, from any thread.
using Wake = std::move_only_function<void()>;

template <typename Subscribe>
struct WakeInitiation {
    Subscribe subscribe;

    template <typename Handler>
    void operator()(Handler handler) {
        // Tracked work keeps the runtime's run() from returning while the
        // only pending thing is a transfer on another thread.
        auto executor = asio::prefer(asio::get_associated_executor(handler),
                                     asio::execution::outstanding_work.tracked);
        subscribe(Wake([handler = std::move(handler), executor]() mutable {
            asio::post(executor, std::move(handler));
        }));
    }
};

// Not a coroutine itself: the awaitable runs `subscribe` when awaited.
template <typename Subscribe>
asio::awaitable<void> suspend_until_woken(Subscribe subscribe) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
        WakeInitiation<Subscribe>{std::move(subscribe)}, asio::use_awaitable);
}

}  // namespace harvel::engine::detail
