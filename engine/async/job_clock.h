#pragma once
// The clock a connection's job keeps its time by: when it started, how long
// it has been active, and when its next speed check is due. Downloads run on
// the steady clock; a test hands in a clock it moves by hand, so a check due
// at 2.0 s of a job comes at exactly 2.0 s without the test sleeping.

#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>

namespace harvel::engine {

class JobClock {
public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~JobClock() = default;
    virtual time_point now() const = 0;
    // Returns once now() has reached `at`, or earlier when the calling
    // coroutine is cancelled through its cancellation slot (the caller
    // tells the two apart); it may also return early for no reason, so the
    // caller reads now() again.
    virtual asio::awaitable<void> wait_until(time_point at) = 0;
};

// The steady clock and its timers, shared by every download.
std::shared_ptr<JobClock> steady_job_clock();

}  // namespace harvel::engine
