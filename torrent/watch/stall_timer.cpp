/*
 * Keeps for each key the last progress and the time that value was first seen, behind one lock
 * that every method takes.
 */
#include "torrent/watch/stall_timer.h"

namespace harvel::torrent {

bool StallTimer::stalled(const std::string& key, std::uint64_t progress, Clock::time_point now) {
    const std::scoped_lock held(lock_);
    auto [at, added] = seen_.try_emplace(key, progress, now);
    if (!added && at->second.first != progress) at->second = {progress, now};
    // The cast drops fractions, so 4.9 s counts as 4 and isn't a stall yet; a new key starts at 0.
    return std::chrono::duration_cast<std::chrono::seconds>(now - at->second.second) >= stall_after;
}

void StallTimer::forget(const std::string& key) {
    const std::scoped_lock held(lock_);
    seen_.erase(key);
}

std::vector<std::string> StallTimer::tracked() const {
    const std::scoped_lock held(lock_);
    std::vector<std::string> keys;
    keys.reserve(seen_.size());
    for (const auto& [key, seen] : seen_) keys.push_back(key);
    return keys;
}

}  // namespace harvel::torrent
