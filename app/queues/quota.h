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
    struct Seen {
        const void* run = nullptr;  // the row's job when last seen
        std::uint64_t bytes = 0;
    };
    std::deque<Entry> entries;
    std::unordered_map<std::uint64_t, Seen> last_seen;  // by download id

    // Adds what the rows' running jobs brought in since the last call as
    // one entry. A new job counts from the bytes it started with; within a
    // job only growth counts, so a resume that reports 0 before it has read
    // its saved state does not count the file again.
    // Gives the bytes it added. Entries `window` old leave at once, so the
    // record stays one window long whether the limit is on or not.
    // `any_running`: whether a row has a job; with none, and none seen
    // running the last time, the rows are not walked.
    std::uint64_t record_usage(const std::vector<model::Item>& rows, bool any_running, Instant now,
                               std::chrono::seconds window);
};

namespace quota {

// Drops every entry at least `window` old; the sum of the rest.
std::uint64_t used(Quota& quota, Quota::Instant now, std::chrono::seconds window);
// How long until the volume within the window falls below `limit`; zero
// when it already is (or never can by entries leaving).
std::chrono::nanoseconds wait(Quota& quota, Quota::Instant now, std::uint64_t limit, std::chrono::seconds window);

}  // namespace quota
}  // namespace harvel::app
