#include "engine/limiter.h"

#include <algorithm>
#include <asio/async_result.hpp>
#include <asio/cancellation_state.hpp>
#include <asio/error.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cmath>
#include <limits>
#include <system_error>

namespace harvel::engine {

// ---- wake-up notification ----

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

// ---- limiter ----

Limiter::Limiter(std::optional<std::uint64_t> bytes_per_second, ClockNow now)
    : rate_(bytes_per_second.value_or(0)), now_(now) {
    state_.last_refill = now_();
}

void Limiter::refill(State& state, std::uint64_t rate, Clock::time_point now) {
    auto elapsed = std::max(now - state.last_refill, Clock::duration::zero());
    // Moved on even without a limit, so no credit piles up while there is none.
    state.last_refill = now;
    if (rate == 0) return;
    double credit = std::chrono::duration<double>(elapsed).count() * static_cast<double>(rate);
    state.refilled += credit;
    // One second of bytes is the largest burst.
    state.tokens = std::min(state.tokens + credit, static_cast<double>(rate));
}

std::optional<std::uint64_t> Limiter::rate() const {
    std::uint64_t rate = rate_.load(std::memory_order_acquire);
    if (rate == 0) return std::nullopt;
    return rate;
}

void Limiter::set_rate(std::optional<std::uint64_t> bytes_per_second) {
    std::uint64_t next = bytes_per_second.value_or(0);
    {
        std::lock_guard lock(mutex_);
        std::uint64_t current = rate_.load(std::memory_order_relaxed);
        if (next == current) return;
        refill(state_, current, now_());
        if (next == 0) {
            state_.tokens = 0;
            ++state_.generation;  // voids every outstanding ticket
        }
        rate_.store(next, std::memory_order_release);
    }
    rate_changed_.notify_waiters();
}

std::optional<WaitTicket> Limiter::consume(std::uint64_t bytes) {
    if (rate_.load(std::memory_order_acquire) == 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::uint64_t rate = rate_.load(std::memory_order_relaxed);
    if (rate == 0) return std::nullopt;
    refill(state_, rate, now_());
    state_.tokens -= static_cast<double>(bytes);
    if (state_.tokens >= 0) return std::nullopt;
    return WaitTicket{.target = state_.refilled - state_.tokens, .generation = state_.generation};
}

std::optional<std::chrono::nanoseconds> Limiter::delay_for(const WaitTicket& ticket) {
    std::lock_guard lock(mutex_);
    std::uint64_t rate = rate_.load(std::memory_order_relaxed);
    if (rate == 0 || ticket.generation != state_.generation) return std::nullopt;
    refill(state_, rate, now_());
    double missing = ticket.target - state_.refilled;
    if (missing < 1.0) return std::nullopt;
    double nanos = std::round(missing * 1e9 / static_cast<double>(rate));
    // A debt of centuries still has to fit the duration type.
    constexpr double longest = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(nanos, longest)));
}

asio::awaitable<AcquireOutcome> Limiter::acquire(std::uint64_t bytes) {
    std::optional<WaitTicket> ticket = consume(bytes);
    if (!ticket) co_return AcquireOutcome::Acquired;
    for (;;) {
        WakeNotification::Armed armed = rate_changed_.arm();
        std::optional<std::chrono::nanoseconds> delay = delay_for(*ticket);
        if (!delay) co_return AcquireOutcome::Acquired;
        if (cancelled(co_await asio::this_coro::cancellation_state))
            co_return AcquireOutcome::Cancelled;
        if (co_await rate_changed_.sleep_or_woken(armed, *delay) ==
            WakeNotification::Wake::Cancelled)
            co_return AcquireOutcome::Cancelled;
    }
}

void Limiter::give_back(std::uint64_t bytes) {
    if (rate_.load(std::memory_order_acquire) == 0) return;
    std::lock_guard lock(mutex_);
    state_.tokens += static_cast<double>(bytes);
}

// ---- chain ----

asio::awaitable<AcquireOutcome> LimiterChain::acquire(std::uint64_t bytes) const {
    for (Limiter* limiter : {first, second}) {
        if (!limiter) continue;
        // Checked before each step: awaiting a task that is already cancelled
        // would throw instead of answering.
        if (cancelled(co_await asio::this_coro::cancellation_state))
            co_return AcquireOutcome::Cancelled;
        if (co_await limiter->acquire(bytes) == AcquireOutcome::Cancelled)
            co_return AcquireOutcome::Cancelled;
    }
    co_return AcquireOutcome::Acquired;
}

void LimiterChain::give_back(std::uint64_t bytes) const {
    if (first) first->give_back(bytes);
    if (second) second->give_back(bytes);
}

}  // namespace harvel::engine
