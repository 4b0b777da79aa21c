#pragma once
// What the video dialog takes in at the start of a frame, without waiting:
// the tools found off the window thread, the look-up's outcome (a video,
// a playlist, or its failure as advice), and an install's end; and the
// look-up started on its own thread once one can run.

#include <string_view>

#include "app/media/video/video_dialog.h"
#include "app/wake/wake.h"

namespace harvel::engine {
class Runtime;
}

namespace harvel::app::media {

// The address is an HLS playlist's own, which the program reads without
// yt-dlp.
bool reads_itself(std::string_view address);

// The trimmed address is http(s), and no look-up or install runs, and
// yt-dlp is found or the address is one the program reads itself.
bool can_look_up(const VideoDialog& dialog);

// Empty when "Download Now" and "Later" can be pressed, else why not: the
// hover text of "Download Now" ("Look up the new address first", "Wait
// for the list, or stop listing"), or blank where there is none.
std::optional<std::string> download_blocked(const VideoDialog& dialog);

// The tools' search asked for when they are not known, and its answer,
// the look-up's and an install's taken when there.
void take_background(VideoDialog& dialog, const WakeFunction& wake);

// Starts the look-up when it can run; `runtime` outlives it.
bool start_lookup(VideoDialog& dialog, engine::Runtime& runtime, const WakeFunction& wake);

}  // namespace harvel::app::media
