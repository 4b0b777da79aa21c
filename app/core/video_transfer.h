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
#include "model/rows/tool_job_progress.h"
#include "tools/videojob/video_job.h"

namespace harvel::app {

// The job keeps only its newest lines: the last one copied, and how many
// were numbered so far.
struct ToolLogCursor {
    std::optional<tools::LogLine> last_line{};
    std::uint64_t lines_numbered = 0;
};

// A tool job's lines numbered as the row's log copies them.
std::vector<engine::LogLine> numbered_tool_log(ToolLogCursor& cursor, const std::deque<tools::LogLine>& lines);
// A video or gallery job's status in the record the row's snapshot reads.
model::ToolJobStatus video_tool_status(const tools::VideoStatus& status);

struct VideoTransfer {
    tools::VideoJob job;
    // The row as the snapshot names it: its page address.
    model::Item page_row;
    // The status the job ended with, once a snapshot showed an end: later
    // reads and a stop keep it, since a cancel after the end would drop
    // the finished file from the job's status.
    std::optional<tools::VideoStatus> ended{};
    ToolLogCursor cursor{};
    // The job was handed the runtime: the program fetches its streams
    // unless the job's tool reason says yt-dlp took them.
    bool own_streams = false;
    // The row's size is a guess until a snapshot names a measured total.
    bool size_estimated = true;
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
