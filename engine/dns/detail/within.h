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
using Outcome = std::expected<std::vector<T>, Cut>;

template <typename T>
struct Race {
    Race(const asio::any_io_executor& strand, const asio::any_io_executor& caller,
         std::size_t works)
        : timer(strand), values(works), ended(works, false), done(caller, 1) {
        for (std::size_t i = 0; i < works; ++i)
            stops.push_back(std::make_unique<asio::cancellation_signal>());
    }

    bool all_ended() const { return finished == values.size(); }

    // Touched on the strand only, also by works that end after the caller
    // went on.
    asio::steady_timer timer;
    std::vector<std::unique_ptr<asio::cancellation_signal>> stops;
    std::vector<std::optional<T>> values;
    std::vector<bool> ended;
    std::exception_ptr failure;
    std::size_t finished = 0;
    bool abandoned = false;

    // Written once on the strand before `done` is sent, and read by the
    // caller only once it has received `done`: the caller may run on another
    // thread, so it reads nothing else. (The channel's signature carries a
    // flag because Asio 1.22 cannot tell which channel traits fit a bare
    // error code.)
    Outcome<T> outcome = std::unexpected(Cut::TimedOut);
    std::exception_ptr thrown;
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> done;
};

// The handlers are function objects, not lambdas written inside the
// coroutines: g++ 12 can destroy a capturing lambda's captures twice there.

// A work's completion handler; runs on the strand.
template <typename T>
struct WorkEnded {
    std::shared_ptr<Race<T>> race;
    std::size_t index;

    void operator()(std::exception_ptr failure, T value) const {
        race->ended[index] = true;
        ++race->finished;
        if (failure) {
            race->failure = failure;
        } else {
            race->values[index].emplace(std::move(value));
        }
        if (race->all_ended()) race->timer.cancel();
    }
};

// Posted to the strand by a caller that was cancelled: the race ends there,
// where its timer and the works' signals live.
template <typename T>
struct WalkAway {
    std::shared_ptr<Race<T>> race;

    void operator()() const {
        if (race->all_ended()) return;
        race->abandoned = true;
        race->timer.cancel();
    }
};

// On the strand, as the race ends: what the caller is handed.
template <typename T>
void settle(Race<T>& race) {
    if (race.abandoned) {
        race.outcome = std::unexpected(Cut::Abandoned);
    } else if (race.failure) {
        race.thrown = race.failure;
    } else if (race.all_ended()) {
        std::vector<T> results;
        results.reserve(race.values.size());
        for (auto& value : race.values) results.push_back(std::move(*value));
        race.outcome = std::move(results);
    }
}

template <typename T>
asio::awaitable<void> run_race(std::shared_ptr<Race<T>> race, Limit limit,
                               std::vector<asio::awaitable<T>> works) {
    if (limit) {
        race->timer.expires_after(*limit);
    } else {
        race->timer.expires_at(asio::steady_timer::time_point::max());
    }
    for (std::size_t i = 0; i < works.size(); ++i) {
        WorkEnded<T> ended{race, i};
        asio::co_spawn(race->timer.get_executor(), std::move(works[i]),
                       asio::bind_cancellation_slot(race->stops[i]->slot(), std::move(ended)));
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
    settle(*race);
    race->done.try_send(asio::error_code{}, true);
}

// Every work's result in their order, once all have ended; TimedOut when the
// limit passes first, Abandoned when the caller is cancelled.
template <typename T>
asio::awaitable<Outcome<T>> all_within(Limit limit, std::vector<asio::awaitable<T>> works) {
    const asio::any_io_executor caller = co_await asio::this_coro::executor;
    const asio::any_io_executor strand = asio::make_strand(caller);
    auto race = std::make_shared<Race<T>>(strand, caller, works.size());
    auto running = run_race<T>(race, limit, std::move(works));
    asio::co_spawn(strand, std::move(running), asio::detached);

    auto [ec, sent] =
        co_await race->done.async_receive(asio::experimental::as_tuple(asio::use_awaitable));
    if (ec) {
        WalkAway<T> walk_away{race};
        asio::post(strand, std::move(walk_away));
        co_return std::unexpected(Cut::Abandoned);
    }
    if (race->thrown) std::rethrow_exception(race->thrown);
    co_return std::move(race->outcome);
}

template <typename T>
asio::awaitable<std::expected<T, Cut>> within(Limit limit, asio::awaitable<T> work) {
    std::vector<asio::awaitable<T>> works;
    works.push_back(std::move(work));
    auto all = all_within<T>(limit, std::move(works));
    auto results = co_await std::move(all);
    if (!results) co_return std::unexpected(results.error());
    co_return std::move(results->front());
}

}  // namespace harvel::engine::detail
