#pragma once
// The running job of a download row, as far as the row holds it: the job
// itself (its type is the application core's, so the row keeps it opaque),
// when it started, and how much the row had downloaded at that moment.

#include <chrono>
#include <cstdint>
#include <memory>

namespace harvel::model {

struct ItemJob {
    std::shared_ptr<void> job;
    std::chrono::steady_clock::time_point started_at;
    std::uint64_t start_bytes = 0;  // 0 when the job starts over

    // Wraps a job that has just been started.
    static ItemJob create(std::shared_ptr<void> job, std::uint64_t start_bytes) {
        return ItemJob{std::move(job), std::chrono::steady_clock::now(), start_bytes};
    }

    bool operator==(const ItemJob&) const = default;
};

}  // namespace harvel::model
