#pragma once
// Waiting on one non-blocking socket until it is ready or a deadline
// passes.

#include <chrono>

namespace harvel::engine::serving {

enum class Waited { ready, timed_out };

// `events` as for poll; a hang-up or an error counts as ready, so the
// next read or write tells what happened.
Waited wait_for_socket(int socket, short events, std::chrono::steady_clock::time_point deadline);

}  // namespace harvel::engine::serving
