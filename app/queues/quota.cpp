/*
 * Measures the bytes the rows brought in over a sliding window. record_usage appends at most one
 * entry a call, and wait builds on the sum from used. All three drop aged entries from the front,
 * so instants must not go back between calls.
 */
#include "app/queues/quota.h"

#include <span>

namespace harvel::app {

namespace {

void drop_older_than(std::deque<Quota::Entry>& entries, Quota::Instant now, std::chrono::seconds window) {
    while (!entries.empty() && now - entries.front().at >= window) entries.pop_front();
}

}  // namespace

std::uint64_t Quota::record_usage(const std::vector<model::Item>& rows, bool any_running, Instant now,
                                  std::chrono::seconds window) {
    std::uint64_t added = 0;
    // One more walk after the last job ended picks up its final bytes.
    const bool walk = any_running || !last_seen.empty();
    for (const auto& row : walk ? std::span(rows) : std::span<const model::Item>()) {
        if (!row.job) {
            // The last bytes of a job that ended since the last call.
            if (auto ended = last_seen.find(row.id); ended != last_seen.end()) {
                if (row.downloaded > ended->second.bytes) added += row.downloaded - ended->second.bytes;
                last_seen.erase(ended);
            }
            continue;
        }
        Seen& seen = last_seen[row.id];
        // A new job counts from its own start_bytes: one resumed at 500 and now at 700 adds 200.
        if (seen.run != row.job->job.get()) seen = {row.job->job.get(), row.job->start_bytes};
        if (row.downloaded > seen.bytes) {
            added += row.downloaded - seen.bytes;
            seen.bytes = row.downloaded;
        }
    }
    if (added > 0) entries.push_back({now, added});
    drop_older_than(entries, now, window);
    return added;
}

namespace quota {

std::uint64_t used(Quota& quota, Quota::Instant now, std::chrono::seconds window) {
    drop_older_than(quota.entries, now, window);
    std::uint64_t sum = 0;
    for (const auto& entry : quota.entries) sum += entry.bytes;
    return sum;
}

std::chrono::nanoseconds wait(Quota& quota, Quota::Instant now, std::uint64_t limit, std::chrono::seconds window) {
    std::uint64_t total = used(quota, now, window);
    for (const auto& entry : quota.entries) {
        if (total < limit) return {};
        // With entries of 60 and 50 and a limit of 100, 110 less the oldest 60 is 50, so the wait
        // ends when that first entry is a window old.
        total -= entry.bytes;
        if (total < limit) return entry.at + window - now;
    }
    return {};
}

}  // namespace quota
}  // namespace harvel::app
