#pragma once
// One coroutine waits for something another thread (the transfer thread)
// makes happen. The waiter hands a Wake to `subscribe`, which stores it or,
// when the awaited thing already happened, calls it at once; the call
// resumes the coroutine through its own executor, so no runtime thread ever
// blocks and the transfer thread never runs the coroutine itself.
//
// A Wake may be called, or dropped, after the runtime it would resume on is
// gone: a runtime torn down under a waiting reader leaves the Wake in the
// body queue, and the transfer thread may still be inside asio::post, about
// to release its executor, when the coroutine it woke has already finished
// and the runtime is being destroyed. So the coroutine's handler and
// executor are not kept in the Wake but on the runtime's WakeBoard: a Wake
// posts, and drops, under the board's lock, and the runtime's shutdown takes
// that lock, closes the board and destroys the handlers still on it (and
// with them their coroutines). A Wake of a closed board does nothing.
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
#include <asio/execution/context.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/execution_context.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>
#include <asio/use_awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace harvel::engine::detail {

class WakeBoard;

// Called at most once, from any thread. Dropping it uncalled gives up the
// wait: its coroutine is destroyed, never resumed.
class Wake {
  public:
    Wake() = default;
    Wake(std::nullptr_t) {}
    Wake(std::shared_ptr<WakeBoard> board, std::uint64_t id);
    Wake(Wake&& other) noexcept;
    Wake& operator=(Wake&& other) noexcept;
    ~Wake();

    explicit operator bool() const { return board_ != nullptr; }
    void operator()();

  private:
    void drop();

    std::shared_ptr<WakeBoard> board_;
    std::uint64_t id_ = 0;
};

// The waits of one runtime that are still to be woken.
class WakeBoard : public std::enable_shared_from_this<WakeBoard> {
  public:
    // A suspended coroutine, resumed by posting its handler.
    class Waiting {
      public:
        virtual ~Waiting() = default;
        virtual void resume() = 0;
    };

    // A closed board drops `waiting` and answers a Wake that does nothing.
    Wake pin(std::unique_ptr<Waiting> waiting);
    void wake(std::uint64_t id);
    void drop(std::uint64_t id);
    // The runtime shuts down: no Wake reaches it from now on.
    void close();

  private:
    std::mutex mutex_;
    bool closed_ = false;
    std::uint64_t next_id_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Waiting>> waiting_;
};

// Holds a runtime's board; asio shuts it down before the runtime's
// scheduler, while every executor on the runtime is still sound.
class WakeService final : public asio::execution_context::service {
  public:
    static inline asio::execution_context::id id;

    explicit WakeService(asio::execution_context& context);
    const std::shared_ptr<WakeBoard>& board() const { return board_; }

  private:
    void shutdown() override;

    const std::shared_ptr<WakeBoard> board_ = std::make_shared<WakeBoard>();
};

template <typename Handler, typename Executor>
class WaitingHandler final : public WakeBoard::Waiting {
  public:
    WaitingHandler(Handler handler, Executor executor)
        : handler_(std::move(handler)), executor_(std::move(executor)) {}

    void resume() override { asio::post(executor_, std::move(handler_)); }

  private:
    Handler handler_;
    Executor executor_;
};

template <typename Subscribe>
struct WakeInitiation {
    Subscribe subscribe;

    template <typename Handler>
    void operator()(Handler handler) {
        // Tracked work keeps the runtime's run() from returning while the
        // only pending thing is a transfer on another thread.
        auto executor = asio::prefer(asio::get_associated_executor(handler),
                                     asio::execution::outstanding_work.tracked);
        auto& context = asio::query(executor, asio::execution::context);
        const auto& board = asio::use_service<WakeService>(context).board();
        using Waiting = WaitingHandler<Handler, decltype(executor)>;
        subscribe(board->pin(std::make_unique<Waiting>(std::move(handler), std::move(executor))));
    }
};

// Not a coroutine itself: the awaitable runs `subscribe` when awaited.
template <typename Subscribe>
asio::awaitable<void> suspend_until_woken(Subscribe subscribe) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
        WakeInitiation<Subscribe>{std::move(subscribe)}, asio::use_awaitable);
}

}  // namespace harvel::engine::detail
