#include "app/queues/quota.h"

namespace harvel::app {

void Quota::record_usage(const std::vector<model::Item>& rows, Instant now) {
    std::uint64_t added = 0;
    for (const auto& row : rows) {
        auto [seen, fresh] = last_seen.try_emplace(row.id, row.downloaded);
        if (fresh) continue;  // its bytes came before the limit watched it
        if (row.downloaded > seen->second) added += row.downloaded - seen->second;
        seen->second = row.downloaded;
    }
    if (added > 0) entries.push_back({now, added});
}

namespace quota {

std::uint64_t used(Quota& quota, Quota::Instant now, std::chrono::seconds window) {
    while (!quota.entries.empty() && now - quota.entries.front().at >= window) quota.entries.pop_front();
    std::uint64_t sum = 0;
    for (const auto& entry : quota.entries) sum += entry.bytes;
    return sum;
}

std::chrono::nanoseconds wait(Quota& quota, Quota::Instant now, std::uint64_t limit, std::chrono::seconds window) {
    std::uint64_t total = used(quota, now, window);
    for (const auto& entry : quota.entries) {
        if (total < limit) return {};
        total -= entry.bytes;
        if (total < limit) return entry.at + window - now;
    }
    return {};
}

}  // namespace quota
}  // namespace harvel::app
