#include "platform/clock/detail/clock_requests.h"

namespace harvel::platform::clock::detail {

void ClockRequests::send(ClockRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        queue_.push_back(request);
    }
    changed_.notify_one();
}

void ClockRequests::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

ClockRequests::Received ClockRequests::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return closed_ || !queue_.empty(); });
    if (closed_) return {.what = Received::What::Closed, .request = std::nullopt};
    if (queue_.empty()) return {.what = Received::What::TimedOut, .request = std::nullopt};
    Received received{.what = Received::What::Request, .request = queue_.front()};
    queue_.pop_front();
    return received;
}

std::deque<ClockRequest> ClockRequests::pending() {
    std::lock_guard lock(mutex_);
    return queue_;
}

}  // namespace harvel::platform::clock::detail
