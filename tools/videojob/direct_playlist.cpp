#include "tools/videojob/direct_playlist.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/naming/unicode_text.h"
#include "engine/state/sidecar_paths.h"
#include "engine/whatwg/whatwg_url.h"
#include "i18n/format_named.h"
#include "i18n/owned_fd.h"
#include "i18n/tr.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/pieces/pieces_folder.h"
#include "tools/video/hls_selection.h"
#include "tools/video/selectors.h"
#include "tools/video/variant_formats.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_reports.h"
#include "tools/videojob/stream_mux.h"

namespace harvel::tools {
namespace {

struct ChosenStream {
    std::string address;
    std::string format_id;
    bool picture = true;
};

void end_failed(SharedStatus& shared, std::string text) {
    std::lock_guard lock(shared.mutex);
    VideoStatus& status = shared.status;
    if (status.cancelled()) return;
    status.speed = 0;
    status.merge_progress = MergeInactive{};
    status.state = VideoFailed{std::move(text)};
}

// The stream piped into the mux: the first with a picture, else the last.
std::size_t picture_stream(const std::vector<ChosenStream>& chosen) {
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i].picture) return i;
    return chosen.size() - 1;
}

HeaderPairs page_headers(const PageContext& page) {
    HeaderPairs headers;
    if (page.referer) headers.emplace_back("Referer", *page.referer);
    if (page.origin) headers.emplace_back("Origin", *page.origin);
    if (page.user_agent && !page.user_agent->empty()) headers.emplace_back("User-Agent", *page.user_agent);
    if (page.cookies.empty() && page.cookie_header) headers.emplace_back("Cookie", *page.cookie_header);
    return headers;
}

bool is_master(const manifest::FetchedText& fetched) {
    return fetched.text.find("#EXT-X-STREAM-INF") != std::string::npos;
}

// The master's streams the selector names, or the address itself when it
// is a media playlist; none when yt-dlp must decide.
std::optional<std::vector<ChosenStream>> chosen_streams(const manifest::FetchedText& fetched,
                                                        const std::string& selector) {
    const auto base = engine::parse_whatwg_url(fetched.final_address);
    if (!base) return std::nullopt;
    if (!is_master(fetched)) {
        if (parse_audio_choice(selector)) return std::nullopt;
        return std::vector<ChosenStream>{{fetched.final_address, "hls", true}};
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
    for (const std::size_t i : *picked) chosen.push_back({streams[i].url.href(), ids[i], streams[i].has_video()});
    return chosen;
}

// The pieces folder of the stream fetched last, locked (flock on the
// folder itself) from the name's choice to the job's end: a second run of
// the same command meanwhile finds the work held and never takes it for
// work a stopped run left. Left empty, the folder goes at the end.
class HeldPiecesFolder {
  public:
    explicit HeldPiecesFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (!pieces::make_pieces_folder(folder_)) return;
        fd_ = i18n::OwnedFd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        if (fd_.get() >= 0) (void)::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    HeldPiecesFolder(const HeldPiecesFolder&) = delete;
    HeldPiecesFolder& operator=(const HeldPiecesFolder&) = delete;
    ~HeldPiecesFolder() {
        fd_.close();
        std::error_code ignored;
        std::filesystem::remove(folder_, ignored);  // only when empty
    }

    static bool held_elsewhere(const std::filesystem::path& folder) {
        const i18n::OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        return fd.get() >= 0 && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }

  private:
    std::filesystem::path folder_;
    i18n::OwnedFd fd_{-1};
};

std::filesystem::path stream_file(const VideoJobRecord& job, std::string_view stem, const ChosenStream& stream) {
    return job.folder / (std::string(stem) + ".f" + stream.format_id + ".ts");
}

std::filesystem::path output_file(const VideoJobRecord& job, std::string_view stem) {
    return job.folder / (std::string(stem) + ".mp4");
}

// The stem's entries in the job's folder (its name, or its name and a dot,
// in any case, as the console's search for a free name counts them) are
// this road's unfinished work on these streams: each is a stream's file,
// the part file it is joined in, its pieces' folder or the mux's output
// before its rename, and a pieces folder among them is recorded as one of
// these streams', which a stranger's cannot be, and none is held by a run
// still going. A finished file, or any other entry of the stem, is not
// the job's.
bool holds_own_work(const VideoJobRecord& job, std::string_view stem, const std::vector<ChosenStream>& chosen) {
    std::vector<std::filesystem::path> own{merge_temp_path(output_file(job, stem))};
    bool recorded = false;
    for (const ChosenStream& stream : chosen) {
        const std::filesystem::path file = stream_file(job, stem, stream);
        const std::filesystem::path pieces = pieces::pieces_folder_for(file);
        own.insert(own.end(), {file, engine::part_path(file), pieces});
        if (HeldPiecesFolder::held_elsewhere(pieces)) return false;
        const auto address = engine::Url::parse(stream.address);
        const auto record = pieces::recorded_stream(pieces);
        recorded = recorded || (address && record && record->address == address->text());
    }
    if (!recorded) return false;
    const std::string lower = engine::unicode_lower(stem);
    std::error_code error;
    for (std::filesystem::directory_iterator it(job.folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = engine::unicode_lower(engine::utf8_lossy(it->path().filename().native()));
        if (name != lower && !name.starts_with(lower + ".")) continue;
        if (std::ranges::find(own, it->path()) == own.end()) return false;
    }
    return !error;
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
                                 .file = stream_file(job, job.name, one),
                                 .address = std::move(*address),
                                 .headers = page_headers(job.page_context),
                                 .transport = HlsTransport{}});
    }
    return streams;
}

void remove_files(const std::vector<std::filesystem::path>& files) {
    std::error_code ignored;
    for (const auto& file : files) std::filesystem::remove(file, ignored);
}

// The streams on disk, or piped to a mux already running, made the job's
// file.
void finish_streams(VideoJobRecord& job, const std::vector<Stream>& streams, PipedMux* piped) {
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
    const std::filesystem::path file = output_file(job, job.name);
    const std::filesystem::path temporary = merge_temp_path(file);
    std::expected<void, std::string> muxed;
    if (piped && piped->started()) {
        muxed = piped->finish(true);
    } else {
        const auto started = start_mux(job, parts, temporary, false);
        muxed = started ? wait_mux(job, temporary) : std::unexpected(started.error());
    }
    if (!muxed) {
        std::filesystem::remove(temporary, error);
        if (!muxed.error().empty()) end_failed(*job.status, muxed.error());
        return;
    }
    std::filesystem::rename(temporary, file, error);
    if (error) return end_failed(*job.status, error.message());
    remove_files(parts);
    if (piped && piped->started()) std::filesystem::remove_all(piped->pieces_folder(), error);
    report_finished_file(job, file);
}

}  // namespace

bool is_direct_playlist(const VideoJobRecord& job) {
    return job.stream_setup && job.runtime && job.stream_options && manifest::manifest_address(job.page);
}

DirectEnd run_direct_playlist(VideoJobRecord& job) {
    SharedStatus& shared = *job.status;
    const auto fetched =
        job.runtime->block_on(manifest::fetch_playlist(job.page, job.page_context, *job.stream_options));
    if (job_cancelled(shared)) return DirectEnd::Ended;
    if (!fetched) return DirectEnd::LeftToTool;
    // A master's media playlists are the master's to name: held to the rule
    // for addresses named elsewhere unless the master came from this
    // computer or its network, here and on yt-dlp's road, where the
    // program fetches the streams yt-dlp reads from the same master. Their
    // pieces and keys are then held by what each media playlist's own
    // answer says.
    if (is_master(*fetched)) job.stream_options->public_peers_only |= fetched->names_held;
    const auto chosen = chosen_streams(*fetched, job.selector);
    if (!chosen) return DirectEnd::LeftToTool;
    if (job.own_name)
        job.name = job.own_name([&](std::string_view stem) { return holds_own_work(job, stem, *chosen); });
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
    // The picture is fetched last and piped into the mux as its pieces
    // arrive; the streams before it (the sound) are files by then, since
    // the mux needs every input's start before it writes anything.
    const std::size_t picture = picture_stream(*chosen);
    std::vector<Stream> fetch_order;
    for (std::size_t i = 0; i < streams->size(); ++i)
        if (i != picture) fetch_order.push_back((*streams)[i]);
    fetch_order.push_back((*streams)[picture]);
    std::vector<std::filesystem::path> piped_inputs{"pipe:0"};
    for (const Stream& stream : fetch_order)
        if (&stream != &fetch_order.back()) piped_inputs.push_back(stream.file);
    const std::filesystem::path output = merge_temp_path(output_file(job, job.name));
    PipedMux mux(job, std::move(piped_inputs), output);
    PiecesReader reader{fetch_order.size() - 1,
                        [&mux](std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder,
                               std::uint64_t count) { mux.start(std::move(progress), std::move(folder), count); }};
    std::error_code error;
    const bool pipe = job.ffmpeg && !std::filesystem::exists(fetch_order.back().file, error);
    std::optional<HeldPiecesFolder> held;
    if (pipe) held.emplace(pieces::pieces_folder_for(fetch_order.back().file));
    const auto outcome = download_streams(fetch_order, *job.runtime, *job.stream_options, *page, no_refetch,
                                          *job.control, reporter, pipe ? &reader : nullptr);
    settle_stream_rows(shared, std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    if (!std::holds_alternative<StreamsOutcome::Finished>(outcome.kind) && mux.started()) {
        (void)mux.finish(false);
        std::filesystem::remove(output, error);
    }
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
    finish_streams(job, *streams, &mux);
    return DirectEnd::Ended;
}

}  // namespace harvel::tools
