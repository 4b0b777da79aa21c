// The bucket's refill (at most one second's bytes banked), tickets a change
// of rate voids, and a wait that a new rate wakes early.

#include "engine/transfer/limiter.h"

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

namespace {

bool cancelled(const asio::cancellation_state& state) {
    return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace

Limiter::Limiter(std::optional<std::uint64_t> bytes_per_second, ClockNow now)
    : rate_(bytes_per_second.value_or(0)), now_(now) {
    state_.last_refill = now_();
}

// Turns the time since the last call into credit; apart from the constructor's state, callers hold
// mutex_. At 1000 bytes per second, 3 seconds add 3000 to `refilled`, but tokens stop at 1000.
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
        // The time already passed is credited at the old rate before the new one applies. Tokens
        // above a lower new rate are trimmed by the next refill.
        refill(state_, current, now_());
        if (next == 0) {
            // Clears debt as well as credit, so a limit set later starts from an empty bucket.
            state_.tokens = 0;
            ++state_.generation;  // voids every outstanding ticket
        }
        rate_.store(next, std::memory_order_release);
    }
    // Called after mutex_ is released, since a woken wait takes it again in delay_for.
    rate_changed_.notify_waiters();
}

std::optional<WaitTicket> Limiter::consume(std::uint64_t bytes) {
    if (rate_.load(std::memory_order_acquire) == 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Read again under the lock, because the limit may have been cleared since the check above.
    std::uint64_t rate = rate_.load(std::memory_order_relaxed);
    if (rate == 0) return std::nullopt;
    refill(state_, rate, now_());
    // The bytes are taken even when they exceed the tokens, so later callers queue behind this
    // debt.
    state_.tokens -= static_cast<double>(bytes);
    if (state_.tokens >= 0) return std::nullopt;
    // With refilled 5000 and 200 tokens, taking 700 leaves -500 and a target of 5500. Another 300
    // at once gives 5800, so the earlier caller is released first.
    return WaitTicket{.target = state_.refilled - state_.tokens, .generation = state_.generation};
}

std::optional<std::chrono::nanoseconds> Limiter::delay_for(const WaitTicket& ticket) {
    std::lock_guard lock(mutex_);
    std::uint64_t rate = rate_.load(std::memory_order_relaxed);
    if (rate == 0 || ticket.generation != state_.generation) return std::nullopt;
    refill(state_, rate, now_());
    double missing = ticket.target - state_.refilled;
    // Less than one byte missing counts as paid, which absorbs rounding in the doubles.
    if (missing < 1.0) return std::nullopt;
    double nanos = std::round(missing * 1e9 / static_cast<double>(rate));
    // A debt of centuries still has to fit the duration type.
    constexpr double longest = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(nanos, longest)));
}

asio::awaitable<AcquireOutcome> Limiter::acquire(std::uint64_t bytes) {
    std::optional<WaitTicket> ticket = consume(bytes);
    if (!ticket) co_return AcquireOutcome::Acquired;
    co_return co_await wait(*ticket);
}

asio::awaitable<AcquireOutcome> Limiter::wait(WaitTicket ticket) {
    for (;;) {
        // Armed before the delay is worked out, so a rate change between the two steps is not
        // slept through.
        WakeNotification::Armed armed = rate_changed_.arm();
        std::optional<std::chrono::nanoseconds> delay = delay_for(ticket);
        if (!delay) co_return AcquireOutcome::Acquired;
        // Checked after the delay, so a ticket already paid reports Acquired even when the task is
        // cancelled.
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
    // `refilled` stays as it is, so tickets already issued keep their targets and only later calls
    // to consume gain. The next refill caps any excess.
    state_.tokens += static_cast<double>(bytes);
}

// ---- chain ----

void LimiterChain::give_back(std::uint64_t bytes) const {
    if (first) first->give_back(bytes);
    if (second) second->give_back(bytes);
}

}  // namespace harvel::engine
