// The sleepers as an intrusive list of timers under one lock, and the epoch
// through which a wake fired just before a wait began is still seen.

#include "engine/async/wake_notification.h"

#include <asio/async_result.hpp>
#include <asio/cancellation_state.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <system_error>

namespace harvel::engine {

struct WakeNotification::Sleeper {
    asio::steady_timer* timer = nullptr;
    Sleeper* prev = nullptr;
    Sleeper* next = nullptr;
    bool linked = false;
    bool woken = false;
};

namespace {

bool cancelled(const asio::cancellation_state& state) {
    return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace

WakeNotification::Armed WakeNotification::arm() const {
    return Armed(epoch_.load(std::memory_order_acquire));
}

// Every touch of a linked sleeper's timer happens under mutex_, and a sleeper
// unlinks itself under mutex_ before its frame goes on, so the timer is never
// used from two threads at once.
void WakeNotification::notify_waiters() {
    std::lock_guard lock(mutex_);
    epoch_.fetch_add(1, std::memory_order_release);
    for (Sleeper* sleeper = sleepers_; sleeper;) {
        Sleeper* next = sleeper->next;
        sleeper->woken = true;
        sleeper->linked = false;
        sleeper->prev = sleeper->next = nullptr;
        sleeper->timer->cancel();
        sleeper = next;
    }
    sleepers_ = nullptr;
}

void WakeNotification::unlink(Sleeper& sleeper) {
    if (!sleeper.linked) return;
    if (sleeper.prev)
        sleeper.prev->next = sleeper.next;
    else
        sleepers_ = sleeper.next;
    if (sleeper.next) sleeper.next->prev = sleeper.prev;
    sleeper.linked = false;
}

asio::awaitable<WakeNotification::Wake> WakeNotification::sleep_or_woken(
    Armed armed, std::chrono::steady_clock::duration delay) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    Sleeper sleeper{.timer = &timer};
    // Leaves the list on every way out of this frame, before the timer dies.
    struct Unlink {
        WakeNotification& notification;
        Sleeper& sleeper;
        ~Unlink() {
            std::lock_guard lock(notification.mutex_);
            notification.unlink(sleeper);
        }
    } unlink_on_exit{*this, sleeper};

    // The check and the start of the wait share one critical section with
    // notify_waiters: a notification either comes before it (seen through the
    // epoch) or finds the wait pending and cancels it.
    auto start_wait = [&](auto handler) {
        std::lock_guard lock(mutex_);
        if (epoch_.load(std::memory_order_relaxed) != armed.epoch_) {
            sleeper.woken = true;
            timer.expires_at(asio::steady_timer::time_point::min());
        } else {
            sleeper.next = sleepers_;
            if (sleepers_) sleepers_->prev = &sleeper;
            sleepers_ = &sleeper;
            sleeper.linked = true;
        }
        timer.async_wait(std::move(handler));
    };
    auto token = asio::experimental::as_tuple(asio::use_awaitable);
    auto [error] =
        co_await asio::async_initiate<decltype(token), void(std::error_code)>(start_wait, token);

    bool woken;
    {
        std::lock_guard lock(mutex_);
        unlink(sleeper);
        woken = sleeper.woken;
    }
    if (cancelled(co_await asio::this_coro::cancellation_state)) co_return Wake::Cancelled;
    if (woken) co_return Wake::Woken;
    co_return error ? Wake::Cancelled : Wake::Slept;
}

}  // namespace harvel::engine
