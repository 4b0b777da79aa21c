// The drag-out start and the "drag out" thread's job.

#include "app/dialogs/drag_out_job.h"

#include <chrono>
#include <utility>
#include <variant>

#include "logging/logger.h"
#include "platform/dragout/drag_flags.h"
#include "platform/dragout/follow_drag_out.h"
#include "platform/dragout/xdnd_source.h"

namespace harvel::app::dialogs {
namespace fs = std::filesystem;
namespace dragout = platform::dragout;

std::expected<void, std::string> start_drag_out(unsigned long source_window, fs::path file, DragOutJob job,
                                                const launch::ThreadStart& start) {
    if (source_window == 0) return std::unexpected(std::string("window not found"));
    // A drag out already runs: this one is dropped without a word.
    if (!dragout::claim_drag()) return {};
    auto started = start("drag out", [file = std::move(file), job = std::move(job), source_window] {
        // The thread gets its own copies of path and job, so the caller need not wait for the drag
        // to end.
        drag_out_job(file, job, source_window);
    });
    if (!started) {
        // No thread means drag_out_job will never run, so the claim is given back here; otherwise
        // later drags would be dropped as if one still ran.
        dragout::release_claim();
        return std::unexpected(started.error());
    }
    return {};
}

void drag_out_job(const fs::path& file, const DragOutJob& job, unsigned long source_window) {
    const auto log = logging::logger("harvel::app");
    dragout::DragOutcome outcome = dragout::drag_out(file);
    // The end is noted and the drag released before the outcome is looked at, so a failed or
    // abandoned drag does both as well.
    dragout::drag_ended(std::chrono::steady_clock::now());
    dragout::release_after_drag(source_window);
    if (const auto* failed = std::get_if<dragout::DragFailed>(&outcome)) {
        log->warn("drag out: {}", failed->text);
        return;
    }
    auto* dropped = std::get_if<dragout::DragDropped>(&outcome);
    if (!dropped) return;
    const dragout::FollowAnswer answer = dragout::follow_drag_out(std::move(*dropped));
    if (std::holds_alternative<dragout::NothingToReport>(answer)) return;
    const auto* moved = std::get_if<dragout::MovedTo>(&answer);
    // An answer other than MovedTo is put without a place, which apply_drag_out takes as moved
    // away.
    if (job.results) job.results->put(job.key, moved ? std::optional<fs::path>(moved->path) : std::nullopt);
    // Woken after the result is stored, so that the frame this brings can find it.
    job.wake.wake();
}

}  // namespace harvel::app::dialogs
