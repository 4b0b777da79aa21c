#pragma once
// A torrent's own speed limits as the engine takes them. Callers set them
// every frame, so a pair reaches the engine only when it differs from the
// engine's own.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace harvel::torrent {

// Bytes per second for the engine, 0 for none: off or 0 is none, 1 to
// 16,384 is 16,384, and the engine's limits are int with its largest
// value meaning none, so the top is 2,147,483,646 (more would wrap to a
// negative number or read as none: unlimited either way).
constexpr int clamp_rate(bool on, std::uint64_t rate) {
    if (!on || rate == 0) return 0;
    constexpr std::uint64_t floor = 16384;
    constexpr std::uint64_t ceiling = std::numeric_limits<int>::max() - 1;
    return static_cast<int>(std::clamp(rate, floor, ceiling));
}

// The engine's limit read back (0 or less is none).
inline std::optional<std::uint32_t> limit_read(int engine_limit) {
    if (engine_limit <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(engine_limit);
}

// Any handle with the engine's four limit calls; true when it was handed
// the pair.
template <typename Handle>
bool hand_limits(Handle& handle, int download, int upload) {
    const auto none = [](int limit) { return limit <= 0 ? 0 : limit; };
    if (none(handle.download_limit()) == download && none(handle.upload_limit()) == upload) return false;
    handle.set_download_limit(download);
    handle.set_upload_limit(upload);
    return true;
}

// The pair each torrent of a session was last handed, so that a frame's
// unchanged limits cost no call to the engine's thread. A torrent added
// or removed is forgotten: the engine's new torrent starts without limits.
class HandedLimits {
public:
    using Pair = std::pair<int, int>;  // download, upload

    // Under the lock: `hand` runs unless the key was last handed `pair`,
    // and its true answer records it.
    template <typename Hand>
    void hand_once(const std::string& key, Pair pair, Hand&& hand) {
        const std::scoped_lock held(lock_);
        const auto last = handed_.find(key);
        if (last != handed_.end() && last->second == pair) return;
        if (hand()) {
            handed_[key] = pair;
        } else {
            handed_.erase(key);
        }
    }
    void forget(const std::string& key) {
        const std::scoped_lock held(lock_);
        handed_.erase(key);
    }

private:
    std::mutex lock_;
    std::unordered_map<std::string, Pair> handed_;
};

}  // namespace harvel::torrent
