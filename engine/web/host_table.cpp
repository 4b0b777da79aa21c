// Refusals counted as strikes within a window, a limit in force from the
// second one on, and the largest file seen per host.

#include "engine/web/host_table.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace harvel::engine {

HostTable::HostTable() : HostTable([] { return Clock::now(); }) {}

HostTable::HostTable(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

bool HostTable::fresh(const Entry& entry, Clock::time_point now) const {
    return now - entry.updated < window;
}

std::optional<std::uint32_t> HostTable::lookup(std::string_view host) {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    const auto found = entries_.find(host);
    if (found == entries_.end()) return std::nullopt;
    if (!fresh(found->second, now)) {
        entries_.erase(found);
        return std::nullopt;
    }
    if (found->second.strikes < strikes_for_limit) return std::nullopt;
    return found->second.limit;
}

std::vector<std::pair<std::string, std::uint32_t>> HostTable::limits() const {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    std::vector<std::pair<std::string, std::uint32_t>> listed;
    // The map keeps its hosts sorted.
    for (const auto& [host, entry] : entries_) {
        if (fresh(entry, now) && entry.strikes >= strikes_for_limit) listed.emplace_back(host, entry.limit);
    }
    return listed;
}

HostTable::Refusal HostTable::record_refusal(std::string_view host, std::uint32_t active) {
    const std::uint32_t limit = std::max<std::uint32_t>(active, 1);
    std::lock_guard lock(mutex_);
    const auto now = now_();
    auto found = entries_.find(host);
    if (found == entries_.end()) found = entries_.emplace(std::string(host), Entry{}).first;
    Entry& entry = found->second;
    if (entry.strikes > 0 && fresh(entry, now)) {
        entry.limit = std::max(entry.limit, limit);
        if (entry.strikes < std::numeric_limits<std::uint32_t>::max()) ++entry.strikes;
    } else {
        entry = Entry{.updated = now, .limit = limit, .strikes = 1};
    }
    entry.updated = now;
    return {.limit_in_force = entry.strikes > 1, .limit = entry.limit};
}

void HostTable::note_size(std::string_view host, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(host);
    if (found != entries_.end())
        found->second.largest_size = std::max(found->second.largest_size, size);
}

std::optional<std::uint64_t> HostTable::largest_size(std::string_view host) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(host);
    if (found == entries_.end()) return std::nullopt;
    return found->second.largest_size;
}

}  // namespace harvel::engine
