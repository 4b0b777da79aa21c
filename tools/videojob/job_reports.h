#pragma once
// What every road of a video job writes into its shared status: the
// program's own stream progress as the row shows it, and the finished
// file (its sidecars, its size, the file hook) written once, never over
// Cancelled. The yt-dlp road and the direct HLS road end alike.

#include <filesystem>

#include "tools/videojob/stream_download.h"
#include "tools/videojob/video_job.h"

namespace harvel::tools {

bool job_cancelled(SharedStatus& shared);

// The stream downloader's reports written into the job's status.
StreamReporter status_reporter(SharedStatus& shared);

// The connection rows of a finished download shown as done, the speed 0.
void settle_stream_rows(SharedStatus& shared, bool finished);

// The produced file handed to the file hook with its subtitle sidecars,
// then the job's end as done with the file's real size.
void report_finished_file(VideoJobRecord& job, const std::filesystem::path& file,
                          std::vector<SubtitleResult> subtitles = {});

}  // namespace harvel::tools
