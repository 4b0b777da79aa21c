#pragma once
// What a server holds each of its connections' requests to.

#include <chrono>

namespace harvel::engine::serving {

struct Deadlines {
    // A request's head, from its first byte.
    std::chrono::milliseconds head;
    // A request's body, from the end of its head.
    std::chrono::milliseconds body;
    // Nothing read or written; also the wait between requests.
    std::chrono::milliseconds idle;
};

}  // namespace harvel::engine::serving
