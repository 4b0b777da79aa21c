/*
 * Polls one socket until it is ready or the deadline passes.
 */
#include "engine/serving/socket_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace harvel::engine::serving {

Waited wait_for_socket(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.4 ms left polls for 1 ms instead of timing out early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Waited::timed_out;
        pollfd one{socket, events, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready > 0) return Waited::ready;
        // Counts as ready, so that the caller's next read or write meets the error.
        if (ready < 0 && errno != EINTR) return Waited::ready;
    }
}

}  // namespace harvel::engine::serving
