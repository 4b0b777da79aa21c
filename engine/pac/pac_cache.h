#pragma once
// Answers of proxy scripts, kept for a while so that a script runs once per
// address rather than once per connection. An answer may depend on the
// time of day and on name look-ups, so it expires after a minute.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/pac/pac_proxy.h"

namespace harvel::engine {

// Stable within the process, which is all a cache key needs.
std::uint64_t pac_script_hash(std::string_view script);

class PacCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::size_t max_entries = 4096;
    static constexpr std::chrono::seconds lifetime{60};

    // `clock` empty: the steady clock.
    explicit PacCache(Clock clock = {});

    // A copy of the answer for the script and the address text, unless
    // there is none or it has expired.
    std::optional<std::vector<PacProxy>> find(std::uint64_t script_hash,
                                              const std::string& address);
    // Replaces an answer for the same key. A full cache is emptied first:
    // cheaper than tracking use, and every answer can be computed again.
    void insert(std::uint64_t script_hash, const std::string& address,
                std::vector<PacProxy> answer);
    std::size_t size();

private:
    using Key = std::pair<std::uint64_t, std::string>;
    struct Entry {
        std::vector<PacProxy> answer;
        std::chrono::steady_clock::time_point stored;
    };

    std::chrono::steady_clock::time_point now() const;

    Clock clock_;
    std::mutex mutex_;
    std::map<Key, Entry, std::less<>> entries_;
};

// The process's cache, made on first use.
PacCache& pac_cache();

}  // namespace harvel::engine
