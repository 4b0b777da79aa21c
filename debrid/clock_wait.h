#pragma once
// Every premium-link wait reads the context's clock and ends at once when
// its stop token fires; a stop seen at a wake-up wins over the clock.

#include <asio/awaitable.hpp>
#include <chrono>

#include "engine/async/cancellation.h"
#include "engine/async/job_clock.h"

namespace harvel::debrid {

// True once `at` is reached, false when `stop` ended the wait.
asio::awaitable<bool> wait_until_or_stop(engine::JobClock& clock, engine::JobClock::time_point at,
                                         engine::CancellationToken stop);

// The same for a wait of `duration` from now.
asio::awaitable<bool> wait_or_cancel(engine::JobClock& clock, std::chrono::nanoseconds duration,
                                     engine::CancellationToken stop);

}  // namespace harvel::debrid
