#pragma once
// A video job from start to end, on its own thread: up to five attempts,
// each looking the page up, deciding about the browser's cookies,
// filtering the media servers, writing the information file and letting
// yt-dlp download; a failed attempt picks one recovery rule or gives up.
// A finished file is checked, named without overwriting and reported with
// its subtitles. The one final write never replaces Cancelled.

#include "tools/videojob/video_job.h"

namespace harvel::tools {

inline constexpr int most_attempts = 5;

// The driver `start_video_job` is given in the program.
void run_video_job(VideoJobRecord& job);

}  // namespace harvel::tools
