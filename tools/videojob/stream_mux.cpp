// The mux's run in the job's child slot, and the feeder of its pipe: the
// pieces copied in order as they are saved, its own stop apart from the
// download's end.

#include "tools/videojob/stream_mux.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <mutex>
#include <utility>

#include "i18n/owned_fd.h"
#include "i18n/tr.h"
#include "tools/pieces/pieces_folder.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/tool_child.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_reports.h"
#include "tools/videojob/tool_stalled.h"

namespace harvel::tools {
namespace {

using namespace std::chrono_literals;

// How long one wait for the mux's end holds the job's child slot: short,
// so a cancel is not held up.
constexpr auto mux_poll = 10ms;
// A copy without re-encoding runs at disk speed; an hour covers any size.
constexpr auto mux_limit = std::chrono::hours(1);
// A mux that neither takes a byte of its pipe nor writes one to its file
// for this long has stopped for good: a copy never thinks that long.
constexpr std::uint64_t stall_seconds = 120;
// How often the mux's file is looked at for growth.
constexpr auto stall_look = std::chrono::milliseconds(250);
// How much of a piece goes into the mux's pipe at a time, and the pipe's
// own size: large, so the mux and its feeder wake each other seldom.
constexpr std::size_t feed_block = 1024 * 1024;
constexpr int feed_pipe_bytes = 1024 * 1024;

enum class Fed { Whole, ReadFailed, WriteFailed };

// The bound, shortened for tests by QRV_TEST_MUX_STALL_SECONDS.
std::uint64_t stall_limit_seconds() {
    static const std::uint64_t seconds = [] {
        const char* text = std::getenv("QRV_TEST_MUX_STALL_SECONDS");
        if (!text) return stall_seconds;
        char* end = nullptr;
        const unsigned long long asked = std::strtoull(text, &end, 10);
        return end != text && *end == '\0' && asked > 0 ? static_cast<std::uint64_t>(asked) : stall_seconds;
    }();
    return seconds;
}

std::uintmax_t file_size_now(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// Whether the mux still moves: the bytes fed into its pipe, or its file's
// size, changed within the bound.
class StallWatch {
  public:
    StallWatch(std::filesystem::path output, const std::atomic<std::uint64_t>* fed)
        : output_(std::move(output)), fed_(fed), size_(file_size_now(output_)),
          fed_bytes_(fed ? fed->load() : 0), moved_(std::chrono::steady_clock::now()), looked_(moved_) {}

    bool stalled() {
        const auto now = std::chrono::steady_clock::now();
        if (now - looked_ < stall_look) return false;
        looked_ = now;
        const std::uintmax_t size = file_size_now(output_);
        const std::uint64_t fed = fed_ ? fed_->load() : 0;
        if (size != size_ || fed != fed_bytes_) {
            size_ = size;
            fed_bytes_ = fed;
            moved_ = now;
            return false;
        }
        return now - moved_ >= std::chrono::seconds(stall_limit_seconds());
    }

  private:
    std::filesystem::path output_;
    const std::atomic<std::uint64_t>* fed_;
    std::uintmax_t size_;
    std::uint64_t fed_bytes_;
    std::chrono::steady_clock::time_point moved_;
    std::chrono::steady_clock::time_point looked_;
};

std::string stalled_text() { return ToolStalled{"ffmpeg", stall_limit_seconds()}.text(); }

// Writes all of `file` to `out`, counting the bytes into `fed`.
Fed copy_file_to(const std::filesystem::path& file, int out, std::atomic<std::uint64_t>& fed) {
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
            fed += static_cast<std::uint64_t>(put);
        }
    }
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

std::expected<void, std::string> wait_mux(VideoJobRecord& job, const std::filesystem::path& output) {
    ChildSlot& slot = *job.child;
    const auto until = std::chrono::steady_clock::now() + mux_limit;
    StallWatch watch(output, nullptr);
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
        if (watch.stalled()) {
            kill_job_child(slot);
            return std::unexpected(stalled_text());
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

void PipedMux::start(std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder,
                     std::uint64_t count) {
    started_ = true;
    folder_ = folder;
    auto input = start_mux(job_, inputs_, output_, true);
    if (!input) {
        failure_ = input.error();
        return;
    }
    // A smaller pipe than asked for still works, only slower.
    (void)::fcntl(*input, F_SETPIPE_SZ, feed_pipe_bytes);
    feeder_ = std::jthread([this, fd = *input, progress = std::move(progress), folder = std::move(folder),
                            count](std::stop_token stop) {
        ::pthread_setname_np(::pthread_self(), "mux-feed");
        // A mux that ended before reading everything must not end the
        // program with SIGPIPE: the write fails with EPIPE instead.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        std::uint64_t fed = 0;
        Fed last = Fed::Whole;
        while (fed < count && progress->wait_saved(fed, stop) &&
               (last = copy_file_to(pieces::piece_file_path(folder, fed), fd, fed_bytes_)) == Fed::Whole)
            ++fed;
        ::close(fd);
        fed_all_ = fed == count;
        // A mux that stopped reading says why itself.
        mux_ended_ = last == Fed::WriteFailed;
        const timespec now{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &now) > 0) {
        }
        feeder_done_ = true;
    });
}

std::expected<void, std::string> PipedMux::finish(bool fetched) {
    // A mux that stopped reading holds its feeder in a write: ended after
    // the bound, the write fails and the feeder ends.
    if (fetched && feeder_.joinable()) {
        StallWatch watch(output_, &fed_bytes_);
        while (!feeder_done_) {
            if (watch.stalled()) {
                kill_job_child(*job_.child);
                feeder_.join();
                return std::unexpected(stalled_text());
            }
            std::this_thread::sleep_for(mux_poll);
        }
    }
    if (feeder_.joinable()) feeder_.join();
    if (failure_) return std::unexpected(*failure_);
    if (fetched && mux_ended_) {
        auto muxed = wait_mux(job_, output_);
        if (!muxed) return muxed;
        return std::unexpected(i18n::tr("ffmpeg stopped reading before the stream's end"));
    }
    if (!fetched || !fed_all_) {
        kill_job_child(*job_.child);
        if (!fetched) return std::unexpected(std::string());
        return std::unexpected(i18n::tr("the pieces could not be read back from the disk"));
    }
    return wait_mux(job_, output_);
}

// The feeder is woken from its wait for a piece by its own stop, and from
// a write to the pipe by the mux's end.
void PipedMux::stop() {
    if (!feeder_.joinable()) return;
    feeder_.request_stop();
    kill_job_child(*job_.child);
    feeder_.join();
}

}  // namespace harvel::tools
