#pragma once
// The progress loop of `get` and `resume`: a pass every half second that
// shows the download, a stop signal (Ctrl+C) turned into a clean pause, and
// the end lines.

#include <asio/awaitable.hpp>
#include <asio/signal_set.hpp>
#include <memory>

#include "cli/command_frame.h"
#include "engine/download.h"

namespace harvel::cli {

// Follows the download to its end. Success when it finished ("saved ...",
// or the "done" event) or when a stop signal paused it (the `resume` hint
// when its sidecar is there, else that it cannot continue; or the "paused"
// event); otherwise the engine's error text is the failure.
// `watch` (watch_stop_signals, made before the download was started, so
// that no signal finds the process unguarded in between) catches the stop
// signals until the task has ended, the file's check and the finishing
// included: each asks the engine to stop. Afterwards they are ignored, since
// the end is about to be told.
asio::awaitable<CommandOutcome> follow_download(engine::DownloadHandle handle, bool json,
                                                std::unique_ptr<asio::signal_set> watch);

}  // namespace harvel::cli
