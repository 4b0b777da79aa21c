#pragma once
// An HLS playlist given directly, fetched without yt-dlp: the address read
// by the program's own reader (a master's streams chosen by the job's
// selector, or the media playlist itself), the streams fetched by the
// pieces downloader into part files beside the output, then one ffmpeg run
// that puts them into one MP4 (without ffmpeg, a lone stream is kept as
// the MPEG-TS it came as). What the reader does not take, a conversion to
// sound among it, goes on to yt-dlp's road.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/videojob/video_job.h"

namespace harvel::tools {

// The job's address qualifies for the direct road (before any request).
bool is_direct_playlist(const VideoJobRecord& job);

enum class DirectEnd { Ended, LeftToTool };
// Blocks the job's thread; Ended when the job's status holds its end.
DirectEnd run_direct_playlist(VideoJobRecord& job);

// The ffmpeg arguments that copy every picture and sound of `inputs` into
// `output` (an MP4), the program first.
std::vector<std::string> mux_arguments(const std::filesystem::path& ffmpeg,
                                       const std::vector<std::filesystem::path>& inputs,
                                       const std::filesystem::path& output);

}  // namespace harvel::tools
