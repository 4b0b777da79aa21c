#pragma once
// The global speed limit split between the torrent session and the other
// transfers: each side gets half, and more while the other side leaves
// its half unused. The torrent side's raises wait a little so that its
// limit does not swing with every frame.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace harvel::app {

struct LimitShares {
    std::uint64_t torrent = 0;
    std::uint64_t other = 0;

    bool operator==(const LimitShares&) const = default;
};

// `limit` in bytes per second; the speeds are the two sides' smoothed ones.
LimitShares share_limit(std::uint64_t limit, double torrent_speed, double other_speed);

// Moves a smoothed speed toward `bytes` over `elapsed` seconds; unchanged
// when no time passed.
double smoothed_speed(double previous, double bytes, double elapsed);

struct TorrentLimit {
    bool on = false;
    std::uint64_t rate = 0;
    std::chrono::steady_clock::time_point changed{};

    bool operator==(const TorrentLimit&) const = default;
};

// A switch or a lower rate at once, a higher rate only 2 s after the last
// change.
TorrentLimit next_torrent_limit(const TorrentLimit& current, bool on, std::uint64_t rate,
                                std::chrono::steady_clock::time_point now);

// What the App keeps between frames.
struct SpeedShareState {
    double torrent_speed = 0;
    double other_speed = 0;
    std::optional<std::chrono::steady_clock::time_point> updated;
    std::uint64_t other_bytes = 0;  // brought in by the other transfers since the last frame
    // Each running torrent row's downloaded bytes when last seen.
    std::map<std::uint64_t, std::uint64_t> torrent_seen;
    TorrentLimit torrent_limit;
};

}  // namespace harvel::app
