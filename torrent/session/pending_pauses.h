#pragma once
// The torrents asked to pause while the engine still checks their data.
// The engine pauses them itself as the check ends (its stop-when-ready
// flag, set and cleared under this lock), so a withdrawal and the pause
// meet at one point with exactly one winner.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace harvel::torrent {

struct PendingPauses {
    std::mutex lock;
    std::set<std::string> keys;
    // Pause requests per key, ever: a resume that waited for a check acts
    // only when no pause came after it.
    std::map<std::string, std::uint64_t> asked;
};

}  // namespace harvel::torrent
