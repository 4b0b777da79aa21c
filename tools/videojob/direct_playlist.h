#pragma once
// An HLS playlist given directly, fetched without yt-dlp: the address read
// by the program's own reader (a master's streams chosen by the job's
// selector, or the media playlist itself), the streams fetched by the
// pieces downloader beside the output and put into one MP4 by one ffmpeg
// run: the sound first, into its part file, then the picture, whose pieces
// go into ffmpeg's standard input in order as they are saved, so the mux
// runs beside the fetch. The pieces stay on disk until the MP4 is made, so
// a stopped run resumes from them (without ffmpeg, a lone stream is kept
// as the MPEG-TS it came as). What the reader does not take, a conversion to
// sound among it, goes on to yt-dlp's road.

#include "tools/videojob/video_job.h"

namespace harvel::tools {

// The job's address qualifies for the direct road (before any request).
bool is_direct_playlist(const VideoJobRecord& job);

enum class DirectEnd { Ended, LeftToTool };
// Blocks the job's thread; Ended when the job's status holds its end.
DirectEnd run_direct_playlist(VideoJobRecord& job);

}  // namespace harvel::tools
