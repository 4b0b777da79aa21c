#pragma once
// A connection's speed check, kept on its job's own clock: a timer on the
// worker's executor (the download's strand) runs it every 500 ms counted
// from the job's start, whether or not data came in between, so the first
// verdict falls at exactly 2.0 s of active time. Waiting for data instead
// would let a slow connection's check slip by up to a burst and restart its
// count each time, and by then halving may have left it too little to drop.
// A verdict of "much slower" ends the worker's read; the worker flushes
// what it holds and answers TooSlow.

#include <asio/any_io_executor.hpp>
#include <cstdint>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/transfer/segment_planner.h"

namespace harvel::engine {

struct ConnectionStats;
struct DownloadContext;

class SpeedWatch {
public:
    // Starts the checks on `executor`, which must be the worker's own: they
    // read `stats` and `position` between the worker's steps. Both must
    // outlive the watch.
    SpeedWatch(const asio::any_io_executor& executor, DownloadContext& context, WorkerId worker,
               const ConnectionStats& stats, const std::uint64_t& position);
    SpeedWatch(const SpeedWatch&) = delete;
    SpeedWatch& operator=(const SpeedWatch&) = delete;
    // Stops the checks; none runs after this.
    ~SpeedWatch();

    // For the worker's reads: cancelled with the download, or by a verdict.
    const CancellationToken& reads() const;
    // True once a check found the connection much slower than the others.
    bool dropped() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    CancelHook follow_download_;
};

}  // namespace harvel::engine
