#pragma once
// How long each checking torrent's progress has stood still: a check that
// stops moving for 5 s shows as stalled until it moves again. Its own lock,
// held for one look-up and update.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harvel::torrent {

class StallTimer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds stall_after{5};

    // Records the progress (a new value restarts the timer) and answers
    // whether it has stood still for 5 whole seconds.
    bool stalled(const std::string& key, std::uint64_t progress, Clock::time_point now);
    void forget(const std::string& key);
    // The keys of the checks it follows.
    std::vector<std::string> tracked() const;

private:
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::pair<std::uint64_t, Clock::time_point>> seen_;
};

}  // namespace harvel::torrent
