#pragma once
// What runs a row, as the row's opaque job holds it: the engine download's
// handle and the live figures the frame tick keeps beside it (the speed
// sample, the last log line copied, the last snapshot).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/download.h"
#include "model/records/item.h"

namespace harvel::app {

struct RowRun {
    engine::DownloadHandle handle;
    std::optional<engine::DownloadSnapshot> live;
    std::chrono::steady_clock::time_point sampled_at;
    std::uint64_t sampled_bytes = 0;
    double speed = 0;  // bytes per second, smoothed
    std::uint64_t last_log_number = 0;
    // The limit the progress window's Speed Limiter put on this run (the
    // engine's limiter starts with the global one, so it cannot tell).
    std::optional<std::uint64_t> own_limit;
};

inline RowRun* row_run(const model::Item& item) {
    return item.job ? static_cast<RowRun*>(item.job->job.get()) : nullptr;
}

// Gives the row a job for an engine download that has just started.
void attach_engine_run(model::Item& item, engine::DownloadHandle handle, std::chrono::steady_clock::time_point now);

}  // namespace harvel::app
