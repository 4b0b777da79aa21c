#pragma once
// Dragging a finished file out of "Download complete": the start on the
// window thread (one drag at a time; a second while one runs starts
// nothing) and the job of the thread "drag out" that runs the drag, hands
// the window back its button, follows a moved file and puts where it went
// into `drag_out_results` under the download's id, then wakes the window.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/result_maps.h"
#include "app/launch/spawn.h"
#include "app/wake/wake.h"

namespace harvel::app::dialogs {

// Where a dragged-out file went: its new path, or none when it went where
// we can't tell.
using DragOutResults = ResultMap<std::optional<std::filesystem::path>>;

struct DragOutJob {
    std::uint64_t key = 0;  // the download's id
    std::shared_ptr<DragOutResults> results;
    WakeFunction wake{nullptr};
};

// `source_window` is the X window the press began in (0: none found),
// whose own grab the caller gave up. Nothing, or the error's text.
std::expected<void, std::string> start_drag_out(unsigned long source_window, std::filesystem::path file, DragOutJob job,
                                                const launch::ThreadStart& start = launch::start_detached_thread);

// The body of "drag out".
void drag_out_job(const std::filesystem::path& file, const DragOutJob& job, unsigned long source_window);

}  // namespace harvel::app::dialogs
