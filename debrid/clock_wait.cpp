// The clock's wait raced against the token through the engine's or_cancel;
// a clock may wake a wait early, so each wake-up reads it again.

#include "debrid/clock_wait.h"

#include "engine/async/cancellable_waits.h"

namespace harvel::debrid {

namespace {

asio::awaitable<bool> woken(engine::JobClock& clock, engine::JobClock::time_point at) {
    co_await clock.wait_until(at);
    co_return true;
}

}  // namespace

asio::awaitable<bool> wait_until_or_stop(engine::JobClock& clock, engine::JobClock::time_point at,
                                         engine::CancellationToken stop) {
    while (!stop.is_cancelled()) {
        if (clock.now() >= at) co_return true;
        auto waiting = engine::or_cancel(woken(clock, at), stop);
        co_await std::move(waiting);
    }
    co_return false;
}

asio::awaitable<bool> wait_or_cancel(engine::JobClock& clock, std::chrono::nanoseconds duration,
                                     engine::CancellationToken stop) {
    const auto at = clock.now() + std::chrono::duration_cast<engine::JobClock::time_point::duration>(duration);
    auto waiting = wait_until_or_stop(clock, at, std::move(stop));
    co_return co_await std::move(waiting);
}

}  // namespace harvel::debrid
