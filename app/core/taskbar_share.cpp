/*
 * Sums transfers into one fraction and keeps the single process-wide sink for it.
 */
#include "app/core/taskbar_share.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace harvel::app {
namespace {

TaskbarShareSink& sink() {
    static TaskbarShareSink kept;
    return kept;
}

}  // namespace

std::optional<double> downloaded_fraction(std::span<const model::Item* const> transfers) {
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    for (const model::Item* row : transfers) {
        if (!row->size) continue;
        total += *row->size;
        // Without the cap, one row's surplus would hide another's remainder: 150 of 100 beside 0
        // of 100 gives 0.5, not 0.75.
        done += std::min(row->downloaded, *row->size);
    }
    if (total == 0) return std::nullopt;
    return static_cast<double>(done) / static_cast<double>(total);
}

void set_taskbar_share_sink(TaskbarShareSink given) { sink() = std::move(given); }

const TaskbarShareSink& taskbar_share_sink() { return sink(); }

}  // namespace harvel::app
