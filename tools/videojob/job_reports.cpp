/*
 * Writes a video job's progress and its end into the status it shares with other threads, taking
 * the mutex for each update. Stream reports overwrite the numbers while the download runs,
 * settling closes the connection rows, and the final report sets the real size and the done state.
 * A cancelled job keeps its state.
 */
#include "tools/videojob/job_reports.h"

#include <system_error>
#include <utility>

#include "tools/videojob/finished_file.h"

namespace harvel::tools {

bool job_cancelled(SharedStatus& shared) {
    std::lock_guard lock(shared.mutex);
    return shared.status.cancelled();
}

// The callbacks hold a reference to `shared`, which must therefore outlive the reporter.
StreamReporter status_reporter(SharedStatus& shared) {
    return StreamReporter{
        .progress =
            [&shared](std::uint64_t downloaded, bool known, std::uint64_t total, double speed,
                      StreamsProgress progress) {
                std::lock_guard lock(shared.mutex);
                VideoStatus& status = shared.status;
                status.downloaded = downloaded;
                status.total = known ? std::optional<std::uint64_t>(total) : std::nullopt;
                status.total_estimated = known && progress.total_estimated;
                status.speed = speed;
                status.streams = std::move(progress);
            },
        .say = [&shared](std::string line) { push_log_line(shared, std::move(line)); },
        .cancelled = [&shared] { return job_cancelled(shared); }};
}

void settle_stream_rows(SharedStatus& shared, bool finished) {
    std::lock_guard lock(shared.mutex);
    shared.status.speed = 0;
    // After a failed or cancelled download the rows keep their last progress; only the overall
    // speed drops to 0.
    if (!finished || !shared.status.streams) return;
    for (auto& row : shared.status.streams->connections) {
        row.finish();
        row.speed = 0;
    }
}

void report_finished_file(VideoJobRecord& job, const std::filesystem::path& file,
                          std::vector<SubtitleResult> subtitles) {
    SharedStatus& shared = *job.status;
    std::error_code unsized;
    const auto size = std::filesystem::file_size(file, unsized);
    const auto sidecars = subtitle_sidecars(file);
    // Called before the mutex is taken, so a slow hook holds up no reader and a hook that looks at
    // the status does not deadlock.
    if (job.file_hook) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) job.file_hook(file);
        for (const auto& sidecar : sidecars) {
            if (std::filesystem::is_regular_file(sidecar, error)) job.file_hook(sidecar);
        }
    }
    std::lock_guard lock(shared.mutex);
    VideoStatus& status = shared.status;
    // Tested under the same lock that sets the done state, so a cancellation cannot slip in
    // between.
    if (status.cancelled()) return;
    status.speed = 0;
    status.merge_progress = MergeInactive{};
    status.sidecars = sidecars;
    status.subtitles = std::move(subtitles);
    // When the size could not be read, the numbers from the last progress report stay.
    if (!unsized) {
        status.total = size;
        status.total_estimated = false;
        status.downloaded = size;
    }
    status.state = VideoDone{file};
}

}  // namespace harvel::tools
