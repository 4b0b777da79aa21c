// A video row's start, once yt-dlp was found: its destination made free, its share
// of the speed limit, then the video job over the row's page, which the
// row then follows like any download. The job's streams are fetched by the
// program itself on the engine's runtime, with the row's network choices and
// under the engine's global limiter; yt-dlp only finishes the file, and
// fetches what the program's own road cannot.

#include <filesystem>
#include <system_error>

#include "app/core/app.h"
#include "app/core/origin_mark.h"
#include "app/core/video_transfer.h"
#include "app/errors/error_sentences.h"
#include "app/media/context/page_context.h"
#include "app/netwatch/tool_settings.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/videojob/video_driver.h"

namespace harvel::app {
namespace {

// The name yt-dlp writes under: the destination's stem.
std::string video_output_name(const std::filesystem::path& destination) {
    const std::string stem = destination.stem().string();
    return stem.empty() ? std::string("video") : stem;
}

std::string video_refusal_text(const tools::ProcError& error,
                               const std::filesystem::path& destination) {
    // The engine's words for a name too long, so that tool and engine rows read alike.
    if (std::holds_alternative<tools::ProcError::PathTooLong>(error.what))
        return errors::download_error_text(
            engine::DownloadError{engine::DownloadError::PathTooLong{destination}});
    return error.text();
}

tools::VideoJobRequest video_job_request(const model::Item& item, const launch::FoundTools& found,
                                         std::optional<std::uint64_t> rate, bool own_streams) {
    const model::VideoSpec& video = *item.video;
    return {.ytdlp = found.ytdlp ? found.ytdlp->exe : std::filesystem::path(),
            .page = item.url.text(),
            .selector = video.selector,
            .folder = item.dest.parent_path().string(),
            .name = video_output_name(item.dest),
            .speed_limit = rate,
            .ffmpeg = found.ffmpeg ? std::optional(found.ffmpeg->exe) : std::nullopt,
            .expected_size = item.size,
            .page_context = page_context_of_request(*item.origin),
            .subs = {video.subs.langs, video.subs.automatic, video.subs.embed},
            .stream_setup = own_streams};
}

}  // namespace

void App::start_video_row(model::Item& item, bool want_window) { wait_for_tools(item.id, want_window); }

void App::run_video_row(model::Item& item, bool want_window, const launch::FoundTools& found) {
    const std::uint64_t id = item.id;
    separate_destination(id);
    const std::optional<std::uint64_t> rate = register_tool_limits(id);
    const bool own_streams = engine_runtime != nullptr;
    std::optional<KeptVideoInfo> kept;
    if (auto taken = video_infos.extract(id))
        kept = fresh_video_info(std::move(taken.mapped()), clock->now());
    // A playlist given directly is read and fetched by the program itself.
    const bool direct_playlist = own_streams && tools::manifest::manifest_address(item.url.text()).has_value();
    if (!found.ytdlp && !direct_playlist) {
        fail_start(
            item,
            i18n::tr("yt-dlp is not installed (Tasks → Download video from a page installs it)"));
    } else {
        std::error_code ignored;  // a folder that cannot be made is the tool's to report
        std::filesystem::create_directories(item.dest.parent_path(), ignored);
        tools::VideoJobExtras extras;
        if (kept) extras.cached = std::move(kept->lookup);
        if (own_streams) {
            extras.runtime = engine_runtime;
            extras.stream_options = tool_job_options(item);
        }
        auto mark = origin_mark_hook(item.url, item.origin->referer);
        extras.file_hook = [mark](const std::filesystem::path& file) { (*mark)(file); };
        auto job = tools::start_video_job(video_job_request(item, found, rate, own_streams), tool_settings(),
                                          tools::run_video_job, std::move(extras));
        if (job) {
            // The program's own streams draw from the global limiter beside
            // the engine's downloads: the job's own limit is the row's alone.
            job->set_speed_limit(own_streams ? speed_limits(id).per_download : rate);
            auto video = std::make_shared<VideoTransfer>(VideoTransfer{
                std::move(*job), model::Item::create(id, item.url, item.dest, item.category)});
            video->own_streams = own_streams;
            run_started(item, std::move(video),
                        direct_playlist
                            ? i18n::format_named(i18n::tr("Started on the playlist itself ({format})"),
                                                 {{"format", item.video->selector}})
                            : i18n::format_named(
                                  i18n::tr("Started with yt-dlp {version} ({format})"),
                                  {{"version", found.ytdlp->version}, {"format", item.video->selector}}),
                        std::nullopt, want_window);
        } else {
            fail_start(item, video_refusal_text(job.error(), item.dest));
            if (want_window && settings.show_progress && !windowless && !find_progress_window(id))
                add_progress_window(id);
        }
    }
    reshare_global_limit(id);
}

}  // namespace harvel::app
