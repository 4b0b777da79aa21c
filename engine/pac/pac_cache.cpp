// Answers keyed by the script's hash and the address, a minute each; a full
// cache is emptied at once rather than trimmed.

#include "engine/pac/pac_cache.h"

namespace harvel::engine {

// Answers sit in one map under a mutex, stamped with the time they were stored. An expired entry
// stays until find asks for its key, insert replaces it or a full cache is cleared, so size may
// count stale ones.
std::uint64_t pac_script_hash(std::string_view script) {
    return std::hash<std::string_view>{}(script);
}

PacCache::PacCache(Clock clock) : clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point PacCache::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

std::optional<std::vector<PacProxy>> PacCache::find(std::uint64_t script_hash,
                                                    const std::string& address) {
    // Read before locking, so a supplied clock never runs with the mutex held.
    const auto at = now();
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(Key{script_hash, address});
    if (found == entries_.end()) return std::nullopt;
    // An answer exactly 60 seconds old already counts as expired.
    if (at - found->second.stored >= lifetime) {
        entries_.erase(found);
        return std::nullopt;
    }
    return found->second.answer;
}

void PacCache::insert(std::uint64_t script_hash, const std::string& address,
                      std::vector<PacProxy> answer) {
    Entry entry{std::move(answer), now()};
    const std::lock_guard lock(mutex_);
    // Checked before the key is looked at, so even replacing an entry empties a full cache.
    if (entries_.size() >= max_entries) entries_.clear();
    entries_.insert_or_assign(Key{script_hash, address}, std::move(entry));
}

std::size_t PacCache::size() {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

PacCache& pac_cache() {
    static PacCache cache;
    return cache;
}

}  // namespace harvel::engine
