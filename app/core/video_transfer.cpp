/*
 * Turns the state of a video job into the snapshot that engine downloads also use.
 * video_live_state takes the status from video_status, maps it through video_tool_status and
 * tool_job_progress, then adds the numbered log and the media's address. The VideoTransfer carries
 * what must last between calls: the stored end, the log cursor and whether the size is an
 * estimate.
 */
#include "app/core/video_transfer.h"

#include <algorithm>
#include <variant>

#include "app/errors/error_sentences.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/rows/tool_job_progress.h"

namespace harvel::app {
namespace {

bool same_video_line(const tools::LogLine& a, const tools::LogLine& b) {
    return a.time == b.time && a.text == b.text;
}

}  // namespace

// Lines after the last one copied get new numbers, the older ones the
// numbers before.
std::vector<engine::LogLine> numbered_tool_log(ToolLogCursor& video, const std::deque<tools::LogLine>& lines) {
    // Counts the lines already numbered. The search runs from the back, and the distance to rend
    // is the found line's index plus one: if B was last in A, B, C, this becomes 2 and only C is
    // new. When the last line is no longer there, it stays 0 and every line counts as new.
    std::size_t first_new = 0;
    if (video.last_line) {
        const auto seen = std::find_if(
            lines.rbegin(), lines.rend(),
            [&](const tools::LogLine& line) { return same_video_line(line, *video.last_line); });
        if (seen != lines.rend()) first_new = static_cast<std::size_t>(lines.rend() - seen);
    }
    std::vector<engine::LogLine> numbered;
    numbered.reserve(lines.size());
    const std::uint64_t base = video.lines_numbered;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The last line already copied holds the last number given; the
        // ones before it count back from there.
        const std::uint64_t back = first_new - 1 - i;
        // With base 5, first_new 2 and three lines, the numbers are 4, 5 and 6. An older line that
        // would fall below 1 gets 0 instead of wrapping round. For new lines back has itself
        // wrapped, but it is not read.
        const std::uint64_t number =
            i < first_new ? (base > back ? base - back : 0) : base + (i - first_new) + 1;
        numbered.push_back({number, lines[i].time, lines[i].text});
    }
    // An empty log leaves the cursor alone, so numbering later goes on from the same base.
    // Otherwise a repeat with unchanged lines gives the same numbers again.
    if (!lines.empty()) {
        video.lines_numbered = base + (lines.size() - first_new);
        video.last_line = lines.back();
    }
    return numbered;
}

// A stored result or failure is looked at before the cancelled flag; whatever is left counts as
// running, with the flag telling whether it is merging.
model::ToolJobStatus video_tool_status(const tools::VideoStatus& status) {
    model::ToolJobStatus job;
    if (const auto* done = std::get_if<tools::VideoDone>(&status.state)) {
        job.phase = model::ToolJobStatus::Finished{done->file};
    } else if (const auto* failed = std::get_if<tools::VideoFailed>(&status.state)) {
        job.phase = model::ToolJobStatus::Failed{failed->text, status.leftovers};
    } else if (status.cancelled()) {
        job.phase = model::ToolJobStatus::Cancelled{};
    } else {
        job.phase = model::ToolJobStatus::Running{
            std::holds_alternative<tools::Merging>(status.merge_progress)};
    }
    job.total = status.total;
    job.downloaded = status.downloaded;
    job.rate = status.speed;
    // The program's own fetch of the streams: its connections and the
    // parts of the whole they have reached.
    if (status.streams && !status.tool_reason) {
        // Once a tool_reason is set, no transfer is reported, even if stream data is present.
        engine::DownloadSnapshot transfer;
        transfer.connections = status.streams->connections;
        transfer.server = status.streams->server;
        for (const tools::StreamSpan& span : status.streams->spans) {
            transfer.segments.push_back({span.start, span.reached, span.end});
        }
        job.transfer = std::move(transfer);
    }
    return job;
}

namespace {

// A path yt-dlp found too long reads as the engine's sentence for one.
std::optional<std::string> known_video_error(std::string_view problem) {
    auto path = tools::long_path_in_error(problem);
    if (!path) return std::nullopt;
    return errors::download_error_text(
        engine::DownloadError{engine::DownloadError::PathTooLong{*path}});
}

}  // namespace

tools::VideoStatus video_status(VideoTransfer& video) {
    if (video.ended) return *video.ended;
    tools::VideoStatus status = video.job.snapshot();
    // The first status that is not running is kept, and later calls return it without asking the
    // job again, so an end cannot change once seen.
    if (!std::holds_alternative<tools::VideoRunning>(status.state)) video.ended = status;
    return status;
}

// Each call moves the log cursor and refreshes size_estimated, so it is more than a read.
engine::DownloadSnapshot video_live_state(VideoTransfer& video) {
    const tools::VideoStatus status = video_status(video);
    engine::DownloadSnapshot snapshot =
        model::tool_job_progress(video_tool_status(status), video.page_row, known_video_error);
    snapshot.log = numbered_tool_log(video.cursor, status.log);
    // Until the job names a total, the row's size is the look-up's figure
    // (a master playlist's bit rates times its length), not yet measured.
    video.size_estimated = !status.total.has_value() || status.total_estimated;
    // The stream the program fetches itself names the media's address.
    if (status.streams && !status.streams->address.empty()) {
        // An address that does not parse leaves the snapshot's url as tool_job_progress set it.
        if (auto media = engine::Url::parse(status.streams->address))
            snapshot.url = std::move(*media);
    }
    return snapshot;
}

void stop_video(VideoTransfer& video) {
    // The check goes through video_status, so it may itself record the end; a job that has ended
    // is not cancelled.
    if (video_job_running(video)) video.job.cancel();
}

bool video_job_running(VideoTransfer& video) {
    return std::holds_alternative<tools::VideoRunning>(video_status(video).state);
}

// Gives one note for each result, in order, but none at all for a page that is not http or https.
std::vector<std::string> subtitle_notes(const engine::Url& page,
                                        const std::vector<tools::SubtitleResult>& results) {
    if (page.scheme() != "http" && page.scheme() != "https") return {};
    std::string site = page.host();
    while (site.starts_with("www.")) site.erase(0, 4);
    std::vector<std::string> notes;
    for (const tools::SubtitleResult& result : results) {
        const std::string language = result.name.empty() ? result.language : result.name;
        // Tested first, so a result from a second try gets this note even if it also carries an
        // error.
        if (result.second_try) {
            notes.push_back(
                i18n::format_named(i18n::tr("Subtitles in {language} came on a second try: they're "
                                            "beside the video, not in it."),
                                   {{"language", language}}));
        } else if (!result.error) {
            // A result without an error text is reported as refused for too many requests.
            notes.push_back(
                i18n::format_named(i18n::tr("Subtitles in {language} couldn't be downloaded: "
                                            "{site} refused (too many requests)."),
                                   {{"language", language}, {"site", site}}));
        } else {
            notes.push_back(i18n::format_named(
                i18n::tr("Subtitles in {language} couldn't be downloaded: {reason}"),
                {{"language", language}, {"reason", *result.error}}));
        }
    }
    return notes;
}

}  // namespace harvel::app
