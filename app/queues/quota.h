#pragma once
// The download-volume limit's sliding window: the bytes the rows brought in,
// frame by frame with their instants, oldest first. What is a window old
// leaves it; the wait says when enough has left to go on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

struct Quota {
    using Instant = std::chrono::steady_clock::time_point;
    struct Entry {
        Instant at;
        std::uint64_t bytes = 0;
    };
    std::deque<Entry> entries;
    std::unordered_map<std::uint64_t, std::uint64_t> last_seen;  // download id → its downloaded bytes

    // Adds what the rows downloaded since the last call as one entry; a row
    // that starts over counts from its new count.
    void record_usage(const std::vector<model::Item>& rows, Instant now);
};

namespace quota {

// Drops every entry at least `window` old; the sum of the rest.
std::uint64_t used(Quota& quota, Quota::Instant now, std::chrono::seconds window);
// How long until the volume within the window falls below `limit`; zero
// when it already is (or never can by entries leaving).
std::chrono::nanoseconds wait(Quota& quota, Quota::Instant now, std::uint64_t limit, std::chrono::seconds window);

}  // namespace quota
}  // namespace harvel::app
