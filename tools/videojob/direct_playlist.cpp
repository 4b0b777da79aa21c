#include "tools/videojob/direct_playlist.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/whatwg/whatwg_url.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/tool_child.h"
#include "tools/video/hls_selection.h"
#include "tools/video/selectors.h"
#include "tools/video/variant_formats.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_reports.h"

namespace harvel::tools {
namespace {

using namespace std::chrono_literals;

// How often the mux's end is looked for: short, since the mux of a stream
// already on disk takes a fraction of a second.
constexpr auto mux_poll = 10ms;
// A copy without re-encoding runs at disk speed; an hour covers any size.
constexpr auto mux_limit = std::chrono::hours(1);

struct ChosenStream {
    std::string address;
    std::string format_id;
};

void end_failed(SharedStatus& shared, std::string text) {
    std::lock_guard lock(shared.mutex);
    VideoStatus& status = shared.status;
    if (status.cancelled()) return;
    status.speed = 0;
    status.merge_progress = MergeInactive{};
    status.state = VideoFailed{std::move(text)};
}

HeaderPairs page_headers(const PageContext& page) {
    HeaderPairs headers;
    if (page.referer) headers.emplace_back("Referer", *page.referer);
    if (page.origin) headers.emplace_back("Origin", *page.origin);
    if (page.user_agent && !page.user_agent->empty()) headers.emplace_back("User-Agent", *page.user_agent);
    if (page.cookies.empty() && page.cookie_header) headers.emplace_back("Cookie", *page.cookie_header);
    return headers;
}

// The master's streams the selector names, or the address itself when it
// is a media playlist; none when yt-dlp must decide.
std::optional<std::vector<ChosenStream>> chosen_streams(const manifest::FetchedText& fetched,
                                                        const std::string& selector) {
    const auto base = engine::parse_whatwg_url(fetched.final_address);
    if (!base) return std::nullopt;
    if (fetched.text.find("#EXT-X-STREAM-INF") == std::string::npos) {
        if (parse_audio_choice(selector)) return std::nullopt;
        return std::vector<ChosenStream>{{fetched.final_address, "hls"}};
    }
    auto master = hls::read_hls_master(fetched.text, *base);
    if (!master || master->streams.empty()) return std::nullopt;
    std::vector<hls::HlsStream> streams = std::move(master->streams);
    std::ranges::stable_sort(streams,
                             [](const hls::HlsStream& a, const hls::HlsStream& b) { return hls::compare_streams(a, b) < 0; });
    const std::vector<std::string> ids = variant_format_ids(streams);
    const auto picked = select_hls_streams(streams, ids, selector);
    if (!picked) return std::nullopt;
    std::vector<ChosenStream> chosen;
    for (const std::size_t i : *picked) chosen.push_back({streams[i].url.href(), ids[i]});
    return chosen;
}

std::expected<std::vector<Stream>, std::string> streams_of(const VideoJobRecord& job,
                                                           const std::vector<ChosenStream>& chosen) {
    std::vector<Stream> streams;
    for (const ChosenStream& one : chosen) {
        auto address = engine::Url::parse(one.address);
        if (!address) return std::unexpected(address.error());
        streams.push_back(Stream{.size = std::nullopt,
                                 .size_exact = false,
                                 .format_id = one.format_id,
                                 .file = job.folder / (job.name + ".f" + one.format_id + ".ts"),
                                 .address = std::move(*address),
                                 .headers = page_headers(job.page_context),
                                 .transport = HlsTransport{}});
    }
    return streams;
}

// The one ffmpeg run, through the job's child slot so a cancel ends it.
std::expected<void, std::string> run_mux(VideoJobRecord& job, const std::vector<std::filesystem::path>& inputs,
                                         const std::filesystem::path& output) {
    ChildSlot& slot = *job.child;
    {
        std::lock_guard lock(slot.mutex);
        if (job_cancelled(*job.status)) return std::unexpected(std::string());
        ToolCommand command = tool_command(*job.ffmpeg);
        command.arguments = mux_arguments(*job.ffmpeg, inputs, output);
        auto child = spawn_tool(std::move(command), "ffmpeg");
        if (!child) return std::unexpected(child.error().text());
        ::close(child->take_output());
        slot.child.reset();
        slot.child.emplace(std::move(*child));
    }
    const auto until = std::chrono::steady_clock::now() + mux_limit;
    std::optional<int> code;
    while (!code) {
        {
            std::lock_guard lock(slot.mutex);
            if (!slot.child) return std::unexpected(std::string("ffmpeg stopped"));
            code = slot.child->wait_for_exit(0ms);
        }
        if (code) break;
        if (std::chrono::steady_clock::now() > until) {
            kill_job_child(slot);
            return std::unexpected(std::string("ffmpeg took more than an hour to join the streams"));
        }
        std::this_thread::sleep_for(mux_poll);
    }
    std::string failure;
    {
        std::lock_guard lock(slot.mutex);
        if (slot.child && *code != 0) {
            slot.child->wait_stderr();
            failure = slot.child->collect_error_lines().text();
        }
    }
    kill_job_child(slot);
    if (*code != 0) return std::unexpected(failure);
    return {};
}

void remove_files(const std::vector<std::filesystem::path>& files) {
    std::error_code ignored;
    for (const auto& file : files) std::filesystem::remove(file, ignored);
}

// The streams on disk made the job's file.
void finish_streams(VideoJobRecord& job, const std::vector<Stream>& streams) {
    std::vector<std::filesystem::path> parts;
    for (const Stream& stream : streams) parts.push_back(stream.file);
    std::error_code error;
    if (!job.ffmpeg) {
        if (parts.size() != 1) {
            end_failed(*job.status, "ffmpeg is not installed, and the picture and the sound come apart");
            return;
        }
        const std::filesystem::path file = job.folder / (job.name + ".ts");
        std::filesystem::rename(parts.front(), file, error);
        if (error) return end_failed(*job.status, error.message());
        report_finished_file(job, file);
        return;
    }
    {
        std::lock_guard lock(job.status->mutex);
        job.status->status.merge_progress = Merging{std::nullopt};
    }
    const std::filesystem::path file = job.folder / (job.name + ".mp4");
    const std::filesystem::path temporary = merge_temp_path(file);
    const auto muxed = run_mux(job, parts, temporary);
    if (!muxed) {
        std::filesystem::remove(temporary, error);
        if (!muxed.error().empty()) end_failed(*job.status, muxed.error());
        return;
    }
    std::filesystem::rename(temporary, file, error);
    if (error) return end_failed(*job.status, error.message());
    remove_files(parts);
    report_finished_file(job, file);
}

}  // namespace

std::vector<std::string> mux_arguments(const std::filesystem::path& ffmpeg,
                                       const std::vector<std::filesystem::path>& inputs,
                                       const std::filesystem::path& output) {
    std::vector<std::string> arguments{ffmpeg.string(), "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    for (const auto& input : inputs) {
        arguments.insert(arguments.end(), {"-f", "mpegts", "-i", input.string()});
    }
    // Pictures and sound only: a transport stream's timed metadata has no
    // place in an MP4.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        arguments.insert(arguments.end(), {"-map", std::to_string(i) + ":v?", "-map", std::to_string(i) + ":a?"});
    }
    arguments.insert(arguments.end(), {"-c", "copy", "-f", "mp4", output.string()});
    return arguments;
}

bool is_direct_playlist(const VideoJobRecord& job) {
    return job.stream_setup && job.runtime && job.stream_options && manifest::manifest_address(job.page);
}

DirectEnd run_direct_playlist(VideoJobRecord& job) {
    SharedStatus& shared = *job.status;
    const auto fetched =
        job.runtime->block_on(manifest::fetch_playlist(job.page, job.page_context, *job.stream_options));
    if (job_cancelled(shared)) return DirectEnd::Ended;
    if (!fetched) return DirectEnd::LeftToTool;
    const auto chosen = chosen_streams(*fetched, job.selector);
    if (!chosen) return DirectEnd::LeftToTool;
    auto streams = streams_of(job, *chosen);
    if (!streams) {
        end_failed(shared, streams.error());
        return DirectEnd::Ended;
    }
    push_log_line(shared, i18n::tr("The playlist is read and its streams downloaded by the program itself"));
    auto page = engine::Url::parse(fetched->final_address);
    if (!page) {
        end_failed(shared, page.error());
        return DirectEnd::Ended;
    }
    // The addresses are the playlist's own: nothing can give fresh ones.
    const auto no_refetch = std::make_shared<const FormatRefetch>(
        [](const std::string&) -> std::expected<nlohmann::json, std::string> {
            return std::unexpected(std::string("the playlist gives no other address"));
        });
    // The playlist the user gave is the video's address: its media
    // playlists are no second address of the file.
    StreamReporter reporter = status_reporter(shared);
    reporter.progress = [report = std::move(reporter.progress)](std::uint64_t downloaded, bool known,
                                                                std::uint64_t total, double speed,
                                                                StreamsProgress progress) {
        progress.address.clear();
        report(downloaded, known, total, speed, std::move(progress));
    };
    const auto outcome =
        download_streams(*streams, *job.runtime, *job.stream_options, *page, no_refetch, *job.control, reporter);
    settle_stream_rows(shared, std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    if (const auto* left = std::get_if<StreamsOutcome::LeftToTool>(&outcome.kind)) {
        push_log_line(shared, i18n::format_named(i18n::tr("yt-dlp downloads this video itself: {reason}"),
                                                 {{"reason", left->reason.text()}}));
        std::lock_guard lock(shared.mutex);
        shared.status.tool_reason = left->reason;
        return DirectEnd::LeftToTool;
    }
    if (const auto* failed = std::get_if<StreamsOutcome::Failed>(&outcome.kind)) {
        end_failed(shared, failed->text);
        return DirectEnd::Ended;
    }
    if (std::holds_alternative<StreamsOutcome::Cancelled>(outcome.kind)) return DirectEnd::Ended;
    finish_streams(job, *streams);
    return DirectEnd::Ended;
}

}  // namespace harvel::tools
