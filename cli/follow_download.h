#pragma once
// The progress loop of `get` and `resume`: a pass every half second that
// shows the download, Ctrl+C turned into a clean pause, and the end lines.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"
#include "engine/download.h"

namespace harvel::cli {

// Follows the download to its end. Success when it finished ("saved ...",
// or the "done" event) or when Ctrl+C paused it (the `resume` hint, or the
// "paused" event); otherwise the engine's error text is the failure.
// Ctrl+C is caught only while a pass waits; at any other moment it ends the
// process as usual.
asio::awaitable<CommandOutcome> follow_download(engine::DownloadHandle handle, bool json);

}  // namespace harvel::cli
