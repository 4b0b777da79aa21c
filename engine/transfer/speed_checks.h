#pragma once
// The speed rules of a segmented download's connections: how far one
// ranged request may reach, the download-wide speed bookkeeping, and
// whether a connection is so much slower than the others that reconnecting
// is worth it. Time spent waiting for the disk never counts against a
// connection.

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/transfer/segment_planner.h"

namespace harvel::engine {

struct ConnectionStats;
struct DownloadContext;

// A connection must run this long, and the disk must have been fine for
// this long, before the connection can be judged slow.
inline constexpr std::chrono::seconds slow_judging_grace{2};

// One past the last byte the next ranged request of `worker` from `start`
// asks for; none when the worker owns no row. Cut to `first_bytes` when
// that cap is in force for the download.
std::optional<std::uint64_t> request_end(DownloadContext& context, WorkerId worker,
                                         std::uint64_t start);

// Raises the fastest-connection speed and samples the download-wide peak
// (about once a second; a sample that spans a slow-disk moment is dropped).
void note_speed(DownloadContext& context, const ConnectionStats& stats,
                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// What the speed check makes of one connection, with the figures behind it.
enum class SpeedCall : std::uint8_t {
    TooEarly,     // active for under 2 s: nothing is judged yet (figures shown)
    Fast,         // at a quarter of the reference or faster
    // Much slower, and kept:
    SpeedLimit,   // a speed limit holds every connection back
    NotDropping,  // the user keeps slow connections
    Capped,       // each request is cut short anyway
    DiskSlow,     // the disk held the network back lately
    NearlyDone,   // 2 s or less of its row left at its own speed
    // Much slower, and dropped:
    Slow,
};

struct SpeedVerdict {
    SpeedCall call = SpeedCall::TooEarly;
    std::uint64_t speed = 0;      // bytes/s over the connection's active time
    std::uint64_t reference = 0;  // bytes/s it is held against
    std::uint64_t remaining = 0;  // bytes of its row still to come
    double seconds_left = 0;      // remaining at its own speed
    std::chrono::steady_clock::duration since_disk_slow{};  // for DiskSlow
    // Under a quarter of the reference, judged yet or not.
    bool below_quarter = false;

    bool drop() const { return call == SpeedCall::Slow; }
    // Much slower than the others, whether dropped or kept.
    bool much_slower() const { return call != SpeedCall::TooEarly && call != SpeedCall::Fast; }
};

// The check and its figures; `drop()` is its verdict.
SpeedVerdict judge_speed(DownloadContext& context, WorkerId worker, const ConnectionStats& stats,
                         std::uint64_t position,
                         std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace harvel::engine
