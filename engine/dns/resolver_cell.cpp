// Waiters as one-message channels, all woken when the build finishes; a
// build that throws leaves a set-up failure as its result.

#include "engine/dns/resolver_cell.h"

#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>


namespace harvel::engine {

struct ResolverCell::Waiter {
    explicit Waiter(const asio::any_io_executor& executor) : woken(executor, 1) {}
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> woken;
};

// The build's completion handler; a function object rather than a lambda
// inside get(), where g++ 12 can destroy a lambda's captures twice.
struct ResolverCell::Finish {
    std::shared_ptr<ResolverCell> cell;

    void operator()(std::exception_ptr failure, Built built) const {
        if (failure) {
            built = std::unexpected(LookupError{LookupError::Setup{"", "the DNS set-up failed"}});
        }
        cell->finish(std::move(built));
    }
};

namespace {

// Keeps its copy of the build function until the build ends.
asio::awaitable<ResolverCell::Built> run_build(ResolverCell::Build build) {
    co_return co_await build();
}

}  // namespace

asio::awaitable<std::optional<ResolverCell::Built>> ResolverCell::get(Build build) {
    const asio::any_io_executor executor = co_await asio::this_coro::executor;
    auto waiter = std::make_shared<Waiter>(executor);
    bool starts = false;
    {
        const std::lock_guard lock(mutex_);
        if (built_) co_return *built_;
        waiters_.push_back(waiter);
        starts = !started_;
        started_ = true;
    }
    // Outside the lock: the build runs at once, up to its first wait.
    if (starts) {
        Finish finished{shared_from_this()};
        auto building = run_build(std::move(build));
        asio::co_spawn(executor, std::move(building), std::move(finished));
    }
    auto [ec, sent] =
        co_await waiter->woken.async_receive(asio::experimental::as_tuple(asio::use_awaitable));
    if (ec) co_return std::nullopt;
    const std::lock_guard lock(mutex_);
    co_return *built_;
}

void ResolverCell::finish(Built built) {
    std::vector<std::shared_ptr<Waiter>> waiting;
    {
        const std::lock_guard lock(mutex_);
        built_ = std::move(built);
        waiting.swap(waiters_);
    }
    for (const auto& waiter : waiting) waiter->woken.try_send(asio::error_code{}, true);
}

}  // namespace harvel::engine
