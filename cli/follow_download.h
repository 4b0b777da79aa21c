#pragma once
// The progress loop of `get` and `resume`: a pass every half second that
// shows the download, a stop signal (Ctrl+C) turned into a clean pause, and
// the end lines.

#include <asio/awaitable.hpp>
#include <asio/signal_set.hpp>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/command_frame.h"
#include "engine/download.h"

namespace harvel::cli {

// How a followed download ended, not yet told.
struct DownloadEnd {
    engine::TaskResult result;
    // The file the engine had fixed; none when it had not got that far.
    std::optional<std::filesystem::path> destination;
    double seconds = 0;
};

// Shows the download until its task has ended. `watch` (watch_stop_signals,
// made before the download was started, so that no signal finds the
// process unguarded in between) catches the stop signals until then, the
// file's check and the finishing included: each asks the engine to stop.
// Afterwards they are ignored, since the end is about to be told.
asio::awaitable<DownloadEnd> follow_to_end(engine::DownloadHandle handle, bool json,
                                           std::unique_ptr<asio::signal_set> watch);

// Success when the download finished ("saved ...", or the "done" event) or
// was paused (the `resume` hint when its sidecar is there, else that it
// cannot continue; or the "paused" event); otherwise the engine's error
// text is the failure.
CommandOutcome report_end(const DownloadEnd& end, bool json);

// follow_to_end, then report_end.
asio::awaitable<CommandOutcome> follow_download(engine::DownloadHandle handle, bool json,
                                                std::unique_ptr<asio::signal_set> watch);

}  // namespace harvel::cli
