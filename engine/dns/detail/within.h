#pragma once
// Running asynchronous work under a time limit, and walking away from it.
//
// The work runs on a strand of its own. When the limit passes, or the
// caller is cancelled, the work is told to stop and the caller goes on at
// once; whatever the work still finishes is dropped. Blocking look-ups
// (getaddrinfo) cannot be stopped, which is why the caller must not wait for
// the work to end. The work therefore owns everything it touches: pass it
// values and shared pointers, never references into the caller's frame.
// Its result type must be default-constructible (co_spawn asks for that).

#include <asio/any_io_executor.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace harvel::engine::detail {

enum class Cut : std::uint8_t { TimedOut, Abandoned };

using Limit = std::optional<std::chrono::steady_clock::duration>;

template <typename T>
struct Race {
    Race(const asio::any_io_executor& strand, const asio::any_io_executor& caller,
         std::size_t works)
        : timer(strand), values(works), ended(works, false), done(caller, 1) {
        for (std::size_t i = 0; i < works; ++i)
            stops.push_back(std::make_unique<asio::cancellation_signal>());
    }

    bool all_ended() const { return finished == values.size(); }

    // Touched on the strand only; `done` hands the outcome to the caller.
    // (Its signature carries a flag because Asio 1.22 cannot tell which
    // channel traits fit a bare error code.)
    asio::steady_timer timer;
    std::vector<std::unique_ptr<asio::cancellation_signal>> stops;
    std::vector<std::optional<T>> values;
    std::vector<bool> ended;
    std::exception_ptr failure;
    std::size_t finished = 0;
    bool abandoned = false;
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> done;
};

template <typename T>
asio::awaitable<void> run_race(std::shared_ptr<Race<T>> race, Limit limit,
                               std::vector<asio::awaitable<T>> works) {
    if (limit) {
        race->timer.expires_after(*limit);
    } else {
        race->timer.expires_at(asio::steady_timer::time_point::max());
    }
    for (std::size_t i = 0; i < works.size(); ++i) {
        asio::co_spawn(race->timer.get_executor(), std::move(works[i]),
                       asio::bind_cancellation_slot(
                           race->stops[i]->slot(), [race, i](std::exception_ptr failure, T value) {
                               race->ended[i] = true;
                               ++race->finished;
                               if (failure) {
                                   race->failure = failure;
                               } else {
                                   race->values[i].emplace(std::move(value));
                               }
                               if (race->all_ended()) race->timer.cancel();
                           }));
    }
    while (!race->all_ended() && !race->abandoned) {
        auto [ec] =
            co_await race->timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        if (!ec) break;  // the limit passed
    }
    // An ended work's slot is never signalled: its handlers are gone.
    for (std::size_t i = 0; i < works.size(); ++i) {
        if (!race->ended[i]) race->stops[i]->emit(asio::cancellation_type::terminal);
    }
    race->done.try_send(asio::error_code{}, true);
}

// Every work's result in their order, once all have ended; TimedOut when the
// limit passes first, Abandoned when the caller is cancelled.
template <typename T>
asio::awaitable<std::expected<std::vector<T>, Cut>> all_within(
    Limit limit, std::vector<asio::awaitable<T>> works) {
    const asio::any_io_executor caller = co_await asio::this_coro::executor;
    const asio::any_io_executor strand = asio::make_strand(caller);
    auto race = std::make_shared<Race<T>>(strand, caller, works.size());
    asio::co_spawn(strand, run_race<T>(race, limit, std::move(works)), asio::detached);

    auto [ec, sent] =
        co_await race->done.async_receive(asio::experimental::as_tuple(asio::use_awaitable));
    if (ec) {
        asio::post(strand, [race] {
            if (race->all_ended()) return;
            race->abandoned = true;
            race->timer.cancel();
        });
        co_return std::unexpected(Cut::Abandoned);
    }
    if (race->failure) std::rethrow_exception(race->failure);
    if (!race->all_ended()) co_return std::unexpected(Cut::TimedOut);
    std::vector<T> results;
    results.reserve(race->values.size());
    for (auto& value : race->values) results.push_back(std::move(*value));
    co_return results;
}

template <typename T>
asio::awaitable<std::expected<T, Cut>> within(Limit limit, asio::awaitable<T> work) {
    std::vector<asio::awaitable<T>> works;
    works.push_back(std::move(work));
    auto results = co_await all_within<T>(limit, std::move(works));
    if (!results) co_return std::unexpected(results.error());
    co_return std::move(results->front());
}

}  // namespace harvel::engine::detail
