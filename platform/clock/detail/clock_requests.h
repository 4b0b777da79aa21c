#pragma once
// The clock thread's inbox: any thread may send, only the clock thread
// waits. A request is a local time to resolve, or nothing, which only wakes
// the thread so that it looks at the minute again. The record closes it
// when it goes, which ends the thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/clock/time_zone.h"

namespace harvel::platform::clock::detail {

using ClockRequest = std::optional<LocalKey>;

class ClockRequests {
public:
    void send(ClockRequest request);
    void close();

    struct Received {
        enum class What : std::uint8_t { TimedOut, Request, Closed };
        What what = What::TimedOut;
        ClockRequest request;
    };
    Received wait_for(std::chrono::milliseconds limit);

    // What waits, without waiting; for the tests.
    std::deque<ClockRequest> pending();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ClockRequest> queue_;
    bool closed_ = false;
};

}  // namespace harvel::platform::clock::detail
