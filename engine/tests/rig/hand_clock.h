#pragma once
// A job clock the test moves by hand: a connection's speed checks fall due
// on it, so a test sees the check at exactly 2.0 s of a job without
// sleeping. A wait parks on a timer of its own and looks at the hand's time
// every few real milliseconds: moving the clock never touches a timer from
// the test's thread, where it would race with a wait still being set up on
// a runtime thread (a wake sent before the wait began was lost, and the
// wait hung).

#include <algorithm>
#include <thread>

#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/job_clock.h"

namespace harvel::engine::test {

class HandClock final : public JobClock {
public:
    // Far from the steady clock's epoch, so no time before it goes negative.
    static constexpr time_point start = time_point(std::chrono::hours(1000));

    time_point now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    asio::awaitable<void> wait_until(time_point at) override {
        auto timer = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor);
        {
            std::lock_guard lock(mutex_);
            if (now_ >= at) co_return;
            waits_.push_back({at, timer});
        }
        for (;;) {
            // The caller's cancellation ends the wait: it aborts the timer's
            // wait, or, come between two of them, refuses the next one.
            timer->expires_after(look_again);
            try {
                auto waiting = timer->async_wait(asio::experimental::as_tuple(asio::use_awaitable));
                const auto [error] = co_await std::move(waiting);
                if (error == asio::error::operation_aborted) co_return;
            } catch (const asio::system_error& refused) {
                if (refused.code() == asio::error::operation_aborted) co_return;
                throw;
            }
            std::lock_guard lock(mutex_);
            if (now_ >= at) co_return;
        }
    }

    void advance(std::chrono::steady_clock::duration by) {
        std::lock_guard lock(mutex_);
        now_ += by;
        std::erase_if(waits_, [&](const Wait& wait) { return wait.at <= now_; });
    }

    std::chrono::steady_clock::duration elapsed() const { return now() - start; }

    // Waits until exactly `n` waits are parked on the clock, so a test moves
    // it only once the work it means to wake is waiting; a minute at most,
    // which only a failing test (or a machine far past its load) meets.
    bool wait_for_parked(std::size_t n) const {
        const auto give_up = std::chrono::steady_clock::now() + give_up_after;
        while (std::chrono::steady_clock::now() < give_up) {
            if (parked() == n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The same until a wait for exactly `at` is parked, whatever else is.
    bool wait_for_parked_until(time_point at) const {
        const auto give_up = std::chrono::steady_clock::now() + give_up_after;
        while (std::chrono::steady_clock::now() < give_up) {
            if (has_wait_until(at)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Whether a wait for exactly `at` is parked now; never blocks.
    bool has_wait_until(time_point at) const {
        std::lock_guard lock(mutex_);
        return std::any_of(waits_.begin(), waits_.end(),
                           [&](const Wait& wait) { return wait.at == at && !wait.timer.expired(); });
    }

    // The parked waits' times from now, in milliseconds, as a failing
    // test tells what waited instead: "55000 60000".
    std::string parked_text() const {
        std::lock_guard lock(mutex_);
        std::string text;
        for (const Wait& wait : waits_) {
            if (wait.timer.expired()) continue;
            if (!text.empty()) text += ' ';
            text += std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(wait.at - now_).count());
        }
        return text.empty() ? "none" : text;
    }

    std::size_t parked() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(waits_.begin(), waits_.end(), [](const Wait& wait) { return !wait.timer.expired(); }));
    }

private:
    static constexpr auto look_again = std::chrono::milliseconds(2);
    static constexpr auto give_up_after = std::chrono::seconds(60);

    struct Wait {
        time_point at;
        std::weak_ptr<asio::steady_timer> timer;
    };

    mutable std::mutex mutex_;
    time_point now_ = start;
    std::vector<Wait> waits_;
};

}  // namespace harvel::engine::test
