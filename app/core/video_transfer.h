#pragma once
// A row's video job as its transfer: the job's status read as a download
// snapshot, a stop that leaves a finished job finished, and the job's final
// report (its parts and subtitle results) kept once it ended.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/download.h"
#include "model/records/item.h"
#include "tools/videojob/video_job.h"

namespace harvel::app {

struct VideoTransfer {
    tools::VideoJob job;
    // The row as the snapshot names it: its page address.
    model::Item page_row;
    // The status the job ended with, once a snapshot showed an end: later
    // reads and a stop keep it, since a cancel after the end would drop
    // the finished file from the job's status.
    std::optional<tools::VideoStatus> ended{};
    // The job keeps only its newest lines: the last one copied, and how
    // many were numbered so far.
    std::optional<tools::LogLine> last_line{};
    std::uint64_t lines_numbered = 0;
};

// The job's status now, or the one it ended with.
tools::VideoStatus video_status(VideoTransfer& video);
engine::DownloadSnapshot video_live_state(VideoTransfer& video);
// Cancels the job unless its status shows it ended.
void stop_video(VideoTransfer& video);
bool video_job_running(VideoTransfer& video);

// The completion notes of a finished job's subtitle results, the site
// being the page's host without "www."; none for a page that is not
// http or https.
std::vector<std::string> subtitle_notes(const engine::Url& page,
                                        const std::vector<tools::SubtitleResult>& results);

}  // namespace harvel::app
