#pragma once
// A job clock the test moves by hand: a connection's speed checks fall due
// on it, so a test sees the check at exactly 2.0 s of a job without
// sleeping. A wait parks on a timer of its own that never expires by itself;
// moving the clock wakes the waits that fell due, through their executors.

#include <algorithm>
#include <thread>

#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <mutex>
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
        auto timer = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor,
                                                          asio::steady_timer::time_point::max());
        {
            std::lock_guard lock(mutex_);
            if (now_ >= at) co_return;
            waits_.push_back({at, timer});
        }
        // Woken by advance, or cancelled by the caller.
        auto waiting = timer->async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        co_await std::move(waiting);
    }

    void advance(std::chrono::steady_clock::duration by) {
        std::vector<std::shared_ptr<asio::steady_timer>> due;
        {
            std::lock_guard lock(mutex_);
            now_ += by;
            std::erase_if(waits_, [&](const Wait& wait) {
                if (wait.at > now_) return false;
                if (auto timer = wait.timer.lock()) due.push_back(std::move(timer));
                return true;
            });
        }
        // A timer is touched on its own executor only.
        for (auto& timer : due) asio::post(timer->get_executor(), [timer] { timer->cancel(); });
    }

    std::chrono::steady_clock::duration elapsed() const { return now() - start; }

    // Waits (20 s at most) until exactly `n` waits are parked on the clock,
    // so a test moves it only once the work it means to wake is waiting.
    bool wait_for_parked(std::size_t n) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < give_up) {
            if (parked() == n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The same until a wait for exactly `at` is parked, whatever else is.
    bool wait_for_parked_until(time_point at) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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

    std::size_t parked() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(waits_.begin(), waits_.end(), [](const Wait& wait) { return !wait.timer.expired(); }));
    }

private:
    struct Wait {
        time_point at;
        std::weak_ptr<asio::steady_timer> timer;
    };

    mutable std::mutex mutex_;
    time_point now_ = start;
    std::vector<Wait> waits_;
};

}  // namespace harvel::engine::test
