#pragma once
// Speed limits: a token bucket counted in bytes that every connection of a
// download (and, for the global limit, of every download) draws from after a
// chunk has arrived and before it is accepted.

#include <asio/awaitable.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/async/wake_notification.h"

namespace harvel::engine {

// What a caller that drove the bucket into debt waits for: the credit total
// that pays the debt. Void once the limit was cleared after it was made.
struct WaitTicket {
    double target = 0;
    std::uint64_t generation = 0;
};

enum class AcquireOutcome : std::uint8_t { Acquired, Cancelled };

class Limiter {
  public:
    using Clock = std::chrono::steady_clock;
    using ClockNow = Clock::time_point (*)();

    // No rate or 0 means no limit. The bucket starts empty.
    explicit Limiter(std::optional<std::uint64_t> bytes_per_second = std::nullopt,
                     ClockNow now = &Clock::now);
    Limiter(const Limiter&) = delete;
    Limiter& operator=(const Limiter&) = delete;

    std::optional<std::uint64_t> rate() const;
    // None or 0 clears the limit. Wakes every waiting acquire unless the rate
    // stays the same.
    void set_rate(std::optional<std::uint64_t> bytes_per_second);

    // None: the caller may go on at once.
    std::optional<WaitTicket> consume(std::uint64_t bytes);
    // How long the ticket's holder still waits, at the current rate.
    std::optional<std::chrono::nanoseconds> delay_for(const WaitTicket& ticket);
    // Waits until the ticket is paid, re-reckoning on each rate change.
    // Cancelled through the calling task's cancellation slot.
    asio::awaitable<AcquireOutcome> wait(WaitTicket ticket);
    // consume, then wait for its ticket; the bytes stay taken when cancelled.
    asio::awaitable<AcquireOutcome> acquire(std::uint64_t bytes);
    // Returns bytes taken but not used; current waiters are not shortened.
    void give_back(std::uint64_t bytes);

  private:
    struct State {
        double tokens = 0;    // negative while callers owe bytes
        double refilled = 0;  // all credit ever added; never capped, so tickets stay ordered
        std::uint64_t generation = 0;
        Clock::time_point last_refill;
    };
    static void refill(State& state, std::uint64_t rate, Clock::time_point now);

    WakeNotification rate_changed_;
    std::mutex mutex_;
    State state_;
    // Read without the lock on the fast paths, written only under it.
    std::atomic<std::uint64_t> rate_;
    ClockNow now_;
};

// The limiters one chunk passes, in order: a download's own, then the global
// one (a tool job: the caller's, then the job's own). Either may be absent;
// the pointed-to limiters must outlive the calls.
struct LimiterChain {
    Limiter* first = nullptr;
    Limiter* second = nullptr;

    void give_back(std::uint64_t bytes) const;
};

}  // namespace harvel::engine
