#include "tools/videojob/direct_playlist.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include "engine/whatwg/whatwg_url.h"
#include "i18n/format_named.h"
#include "i18n/owned_fd.h"
#include "i18n/tr.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/pieces/pieces_folder.h"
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

// How long one wait for the mux's end holds the job's child slot: short,
// so a cancel is not held up.
constexpr auto mux_poll = 10ms;
// A copy without re-encoding runs at disk speed; an hour covers any size.
constexpr auto mux_limit = std::chrono::hours(1);
// How much of a piece goes into the mux's pipe at a time, and the pipe's
// own size: large, so the mux and its feeder wake each other seldom.
constexpr std::size_t feed_block = 1024 * 1024;
constexpr int feed_pipe_bytes = 1024 * 1024;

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

// The master's streams the selector names, or the address itself when it
// is a media playlist; none when yt-dlp must decide.
std::optional<std::vector<ChosenStream>> chosen_streams(const manifest::FetchedText& fetched,
                                                        const std::string& selector) {
    const auto base = engine::parse_whatwg_url(fetched.final_address);
    if (!base) return std::nullopt;
    if (fetched.text.find("#EXT-X-STREAM-INF") == std::string::npos) {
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

// Starts the one ffmpeg run in the job's child slot, so a cancel ends it;
// with `input_pipe` the write end of its standard input, else -1.
std::expected<int, std::string> start_mux(VideoJobRecord& job, const std::vector<std::filesystem::path>& inputs,
                                          const std::filesystem::path& output, bool input_pipe) {
    ChildSlot& slot = *job.child;
    std::lock_guard lock(slot.mutex);
    if (job_cancelled(*job.status)) return std::unexpected(std::string());
    ToolCommand command = tool_command(*job.ffmpeg);
    command.arguments = mux_arguments(*job.ffmpeg, inputs, output);
    command.input_pipe = input_pipe;
    auto child = spawn_tool(std::move(command), "ffmpeg");
    if (!child) return std::unexpected(child.error().text());
    ::close(child->take_output());
    const int input = child->take_input();
    slot.child.reset();
    slot.child.emplace(std::move(*child));
    return input;
}

// Waits for the run `start_mux` started to end; its failure text, empty
// when it was stopped.
std::expected<void, std::string> wait_mux(VideoJobRecord& job) {
    ChildSlot& slot = *job.child;
    const auto until = std::chrono::steady_clock::now() + mux_limit;
    std::optional<int> code;
    while (!code) {
        {
            // Waited on under the lock, so the end is seen at once; a cancel
            // takes the lock within one wait.
            std::lock_guard lock(slot.mutex);
            if (!slot.child) return std::unexpected(std::string("ffmpeg stopped"));
            code = slot.child->wait_for_exit(mux_poll);
        }
        if (code) break;
        if (std::chrono::steady_clock::now() > until) {
            kill_job_child(slot);
            return std::unexpected(std::string("ffmpeg took more than an hour to join the streams"));
        }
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

enum class Fed { Whole, ReadFailed, WriteFailed };

// Writes all of `file` to `out`.
Fed copy_file_to(const std::filesystem::path& file, int out) {
    i18n::OwnedFd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) return Fed::ReadFailed;
    std::vector<char> buffer(feed_block);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fed::ReadFailed;
        if (got == 0) return Fed::Whole;
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = ::write(out, buffer.data() + at, static_cast<std::size_t>(got - at));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return Fed::WriteFailed;
            at += put;
        }
    }
}

// The one ffmpeg run taking the picture stream from a pipe while its
// pieces arrive, the other streams from their files fetched before it: a
// thread feeds it the pieces in order as each is saved, so the mux runs
// beside the fetch instead of after it. The pieces stay on disk until the
// file is made, so a run that is stopped resumes from them.
class PipedMux {
  public:
    PipedMux(VideoJobRecord& job, std::vector<std::filesystem::path> inputs, std::filesystem::path output)
        : job_(job), inputs_(std::move(inputs)), output_(std::move(output)) {}
    PipedMux(const PipedMux&) = delete;
    PipedMux& operator=(const PipedMux&) = delete;
    ~PipedMux() { stop(); }

    // Called once the piped stream's pieces are listed; a failure to
    // start is kept for `finish`.
    void start(std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder, std::uint64_t count) {
        started_ = true;
        folder_ = folder;
        auto input = start_mux(job_, inputs_, output_, true);
        if (!input) {
            failure_ = input.error();
            return;
        }
        // A smaller pipe than asked for still works, only slower.
        (void)::fcntl(*input, F_SETPIPE_SZ, feed_pipe_bytes);
        feeder_ = std::thread([this, fd = *input, progress = std::move(progress), folder = std::move(folder), count] {
            ::pthread_setname_np(::pthread_self(), "mux-feed");
            // A mux that ended before reading everything must not end the
            // program with SIGPIPE: the write fails with EPIPE instead.
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            std::uint64_t fed = 0;
            Fed last = Fed::Whole;
            while (fed < count && progress->wait_saved(fed) &&
                   (last = copy_file_to(pieces::piece_file_path(folder, fed), fd)) == Fed::Whole)
                ++fed;
            ::close(fd);
            fed_all_ = fed == count;
            // A mux that stopped reading says why itself.
            mux_ended_ = last == Fed::WriteFailed;
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_signal, nullptr, &now) > 0) {
            }
        });
    }
    bool started() const { return started_; }

    // After the fetch: the made file, or the failure text (empty when
    // stopped). With `fetched` false the run is ended and nothing is kept.
    std::expected<void, std::string> finish(bool fetched) {
        if (feeder_.joinable()) feeder_.join();
        if (failure_) return std::unexpected(*failure_);
        if (fetched && mux_ended_) {
            auto muxed = wait_mux(job_);
            if (!muxed) return muxed;
            return std::unexpected(i18n::tr("ffmpeg stopped reading before the stream's end"));
        }
        if (!fetched || !fed_all_) {
            kill_job_child(*job_.child);
            if (!fetched) return std::unexpected(std::string());
            return std::unexpected(i18n::tr("the pieces could not be read back from the disk"));
        }
        return wait_mux(job_);
    }

    const std::filesystem::path& pieces_folder() const { return folder_; }

  private:
    void stop() {
        if (!feeder_.joinable()) return;
        kill_job_child(*job_.child);
        feeder_.join();
    }

    VideoJobRecord& job_;
    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path output_;
    std::filesystem::path folder_;
    std::thread feeder_;
    std::atomic<bool> fed_all_{false};
    std::atomic<bool> mux_ended_{false};
    bool started_ = false;
    std::optional<std::string> failure_;  // the run could not start (empty: stopped)
};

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
    const std::filesystem::path file = job.folder / (job.name + ".mp4");
    const std::filesystem::path temporary = merge_temp_path(file);
    std::expected<void, std::string> muxed;
    if (piped && piped->started()) {
        muxed = piped->finish(true);
    } else {
        const auto started = start_mux(job, parts, temporary, false);
        muxed = started ? wait_mux(job) : std::unexpected(started.error());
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

std::vector<std::string> mux_arguments(const std::filesystem::path& ffmpeg,
                                       const std::vector<std::filesystem::path>& inputs,
                                       const std::filesystem::path& output) {
    std::vector<std::string> arguments{ffmpeg.string(), "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    // With more than one input ffmpeg reads each on a thread of its own and
    // waits 10 ms whenever one has no packet ready: its default of 8
    // packets held per input makes a pipe of the picture 3 to 4 times
    // slower than the file.
    for (const auto& input : inputs) {
        arguments.insert(arguments.end(), {"-thread_queue_size", "512", "-f", "mpegts", "-i", input.string()});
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
    const std::filesystem::path output = merge_temp_path(job.folder / (job.name + ".mp4"));
    PipedMux mux(job, std::move(piped_inputs), output);
    PiecesReader reader{fetch_order.size() - 1,
                        [&mux](std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder,
                               std::uint64_t count) { mux.start(std::move(progress), std::move(folder), count); }};
    std::error_code error;
    const bool pipe = job.ffmpeg && !std::filesystem::exists(fetch_order.back().file, error);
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
