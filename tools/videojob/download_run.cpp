/*
 * Starts yt-dlp and follows it on the calling thread until it is gone. The child goes into the
 * slot under the slot's lock, then its output is read to the end, and only after that are its exit
 * code and error lines collected. Marked output lines change the shared status as they arrive, and
 * while a merge is announced a second thread turns the growing file's size into a fraction. That
 * thread and the reading share one path under its own mutex, which is released before the status
 * is locked. Format resolution is a separate bounded run whose output is searched for one JSON
 * line.
 */
#include "tools/videojob/download_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "json/bounded_json.h"
#include "tools/proc/run_tool.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::tools {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t run_read_buffer = 8192;
constexpr auto exit_poll = 100ms;
constexpr auto merge_poll = 250ms;
constexpr auto resolution_limit = std::chrono::seconds(90);
// The merged file can outgrow the bytes downloaded, so the estimate stops here and a merge still
// running never shows as complete.
constexpr double merge_most = 0.99;

// The file the merge watcher measures, shared with the reading.
struct WatchSlot {
    std::mutex mutex;
    // Empty while no merge is announced; the watcher then measures nothing.
    std::optional<std::filesystem::path> path;
};

// Estimates the merge from sizes alone: 30 MB written of 40 MB downloaded gives 0.75, and 41 MB of
// 40 MB is held at 0.99.
void watch_merge(std::stop_token stop, WatchSlot& watch, SharedStatus& shared) {
    std::mutex sleep_mutex;
    std::condition_variable_any woken;
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(sleep_mutex);
            // The predicate is constantly false, so the wait ends by the timeout or by a stop
            // request, which wakes it at once and keeps the join in read_output short.
            woken.wait_for(lock, stop, merge_poll, [] { return false; });
        }
        if (stop.stop_requested()) break;
        // The path is copied out so that the file is measured with no lock held.
        std::optional<std::filesystem::path> path;
        {
            std::lock_guard lock(watch.mutex);
            path = watch.path;
        }
        if (!path) continue;
        std::error_code error;
        const auto size = std::filesystem::file_size(*path, error);
        // The file may not exist yet or may already be renamed; the last fraction then stands.
        if (error) continue;
        std::lock_guard lock(shared.mutex);
        VideoStatus& status = shared.status;
        const auto* merging = std::get_if<Merging>(&status.merge_progress);
        // The merge may have ended since the path was copied, and a stale size must not bring it
        // back. Zero downloaded bytes would also be a division by zero.
        if (!merging || status.downloaded == 0) continue;
        const double fraction =
            std::min(static_cast<double>(size) / static_cast<double>(status.downloaded), merge_most);
        // The fraction never falls within one merge; the first measurement, with none before it,
        // is compared with zero.
        status.merge_progress = Merging{std::max(fraction, merging->fraction.value_or(0))};
    }
}

// Each later line of the same kind replaces the value, so the last one counts when the reading
// ends.
struct ReadMarks {
    std::optional<std::string> file;
    std::optional<std::string> choice;
};

// Each mark is five characters with its space, hence substr(5); lines without a known mark are
// dropped. The order of lines matters: a QRVM line counts only after a QRVQ line has named a
// merged format.
void take_line(std::string_view line, ReadMarks& marks, WatchSlot& watch, SharedStatus& shared,
               ProgressTracker* tracker) {
    if (line.starts_with("QRVF ")) {
        marks.file = std::string(engine::trim_white_space(line.substr(5)));
        {
            // Clearing the path stops later measurements; one already under way finds
            // MergeInactive in the status and gives up.
            std::lock_guard lock(watch.mutex);
            watch.path.reset();
        }
        std::lock_guard lock(shared.mutex);
        shared.status.merge_progress = MergeInactive{};
    } else if (line.starts_with("QRVQ ")) {
        // Without a tracker the choice is still kept, since the QRVM branch and the run's result
        // need it.
        if (tracker) tracker->set_requested(line.substr(5));
        marks.choice = std::string(engine::trim_white_space(line.substr(5)));
    } else if (line.starts_with("QRVP ")) {
        if (!tracker) return;
        std::lock_guard lock(shared.mutex);
        tracker->on_progress(line.substr(5), shared.status);
    } else if (line.starts_with("QRVM ")) {
        if (!marks.choice || !is_merged_format(*marks.choice)) return;
        {
            std::lock_guard lock(watch.mutex);
            // The line names the final file, but the bytes grow in the temporary one beside it, so
            // that is the one to measure.
            watch.path = merge_temp_path(std::filesystem::path(std::string(engine::trim_white_space(line.substr(5)))));
        }
        std::lock_guard lock(shared.mutex);
        shared.status.merge_progress = Merging{};
    }
}

// Lines cut at LF, read as UTF-8 with invalid bytes replaced, CR and LF
// removed at their end; the watcher lives only as long as the reading.
std::optional<std::filesystem::path> read_output(int fd, ReadMarks& marks, SharedStatus& shared,
                                                 ProgressTracker* tracker) {
    // Declared before the thread that uses it, so it is destroyed after that thread has been
    // joined.
    WatchSlot watch;
    std::jthread watcher(watch_merge, std::ref(watch), std::ref(shared));
    std::string pending;
    std::vector<char> buffer(run_read_buffer);
    const auto take = [&](std::string raw) {
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
        take_line(engine::utf8_lossy(raw), marks, watch, shared, tracker);
    };
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        // A read can end in the middle of a line: "QRVQ 13" followed by "7+140\n" is taken as one
        // line, because the unfinished part waits in pending.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // The last line may come without an LF.
    if (!pending.empty()) take(std::move(pending));
    ::close(fd);
    watcher.request_stop();
    watcher.join();
    std::lock_guard lock(watch.mutex);
    // Still set only when a QRVM line was not followed by a QRVF line, that is, when the output
    // ended during a merge.
    return watch.path;
}

// Each check takes the lock without waiting for the child, and the sleep comes after its release,
// so a cancel can reach the slot between checks.
std::variant<int, std::string> wait_for_run(ChildSlot& slot) {
    while (true) {
        {
            std::lock_guard lock(slot.mutex);
            if (!slot.child) return std::string("yt-dlp is gone");
            if (const auto code = slot.child->wait_for_exit(0ms)) return *code;
        }
        std::this_thread::sleep_for(exit_poll);
    }
}

// Takes the status lock itself, so the caller must not hold it.
bool is_cancelled(SharedStatus& shared) {
    std::lock_guard lock(shared.mutex);
    return shared.status.cancelled();
}

}  // namespace

// "a.b.mp4" becomes "a.b.temp.mp4"; a name without an extension, such as "clip", becomes
// "clip.temp". The direct playlist road uses the same rule for its own mux output.
std::filesystem::path merge_temp_path(const std::filesystem::path& path) {
    if (path.has_stem() && path.has_extension()) {
        return path.parent_path() / (path.stem().string() + ".temp" + path.extension().string());
    }
    return std::filesystem::path(path.string() + ".temp");
}

DownloadRunOutcome run_ytdlp_download(const std::filesystem::path& ytdlp, const ArgumentList& arguments,
                                      const std::filesystem::path& info_file, const ToolSettings& settings,
                                      SharedStatus& status, ChildSlot& slot, ProgressTracker* tracker) {
    int output = -1;
    {
        // Held from the cancel check until the child is in the slot: a cancel that marks the
        // status and then takes the slot is either seen here or finds the child.
        std::lock_guard child_lock(slot.mutex);
        if (is_cancelled(status)) return RunStopped{};
        auto command = ytdlp_args_with_info_json(ytdlp, arguments, {}, info_file, settings);
        if (!command) return RunNotStarted{command.error().text()};
        auto child = spawn_tool(std::move(*command), "yt-dlp");
        if (!child) return RunNotStarted{child.error().text()};
        output = child->take_output();
        slot.child.reset();
        slot.child.emplace(std::move(*child));
    }
    {
        std::lock_guard lock(status.mutex);
        status.status.merge_progress = MergeInactive{};
    }
    ReadMarks marks;
    DownloadRunResult result;
    // The output is drained before the exit is awaited, as a child blocked on a full pipe would
    // never exit.
    result.merge_file = read_output(output, marks, status, tracker);
    result.exit = wait_for_run(slot);
    std::this_thread::sleep_for(50ms);
    // After a cancel the exit code and error lines describe the stop rather than a failure, so
    // they are not reported.
    if (is_cancelled(status)) return RunStopped{};

    const ToolChild* child = nullptr;
    {
        std::lock_guard lock(slot.mutex);
        if (slot.child) child = &*slot.child;
    }
    // Only this thread empties the slot, so the child stays while its
    // error stream is awaited without the lock a cancel needs.
    if (child) child->wait_stderr();
    {
        std::lock_guard lock(slot.mutex);
        if (!slot.child) {
            result.error_text = "yt-dlp stopped";
        } else {
            const ErrorRing last = slot.child->last_lines();
            const std::vector<std::string> warnings = slot.child->warnings();
            // Warnings come first, then the last lines not already listed: warnings A with last
            // lines A, B give A, B.
            result.lines = warnings;
            for (const std::string& line : last) {
                if (std::ranges::find(result.lines, line) == result.lines.end()) result.lines.push_back(line);
            }
            // Filled in even after exit code 0, so success is told by succeeded(), not by an empty
            // text.
            result.error_text = ProcError{ProcError::Failed{"yt-dlp", failure_message(last, warnings)}}.text();
        }
    }
    result.file = std::move(marks.file);
    result.choice = std::move(marks.choice);
    return result;
}

std::expected<nlohmann::json, std::string> read_resolution_output(std::string_view output) {
    for (std::string_view rest = output; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.starts_with("QRVJ ")) continue;
        auto parsed = json::parse_bounded_json(line.substr(5));
        // The first marked line decides; if it cannot be parsed, later ones are not tried.
        if (!parsed) break;
        return std::move(*parsed);
    }
    return std::unexpected(i18n::tr("yt-dlp gave no choice of formats"));
}

std::expected<nlohmann::json, std::string> resolve_formats(const std::filesystem::path& ytdlp,
                                                           const ArgumentList& resolution,
                                                           const std::filesystem::path& info_file,
                                                           const ToolSettings& settings) {
    ArgumentList arguments = resolution;
    arguments.insert(arguments.end(), {"-O", std::string(resolution_template)});
    auto command = ytdlp_args_with_info_json(ytdlp, arguments, {}, info_file, settings);
    if (!command) return std::unexpected(command.error().text());
    // This child is not put in a ChildSlot; the time limit bounds the run.
    auto output = run_tool_stdout(std::move(*command), "yt-dlp", resolution_limit);
    if (!output) return std::unexpected(output.error().text());
    return read_resolution_output(*output);
}

std::expected<InfoFile, std::string> InfoFile::write(const std::filesystem::path& path, std::string_view text) {
    // O_EXCL makes an existing file an error instead of overwriting it, and mode 0600 keeps the
    // content to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected("Cannot write the video information: " + std::string(std::strerror(errno)));
    // Made only once the file is this call's own, so each failing return below removes it, while a
    // file that was already there is left alone.
    InfoFile file(path);
    for (std::string_view rest = text; !rest.empty();) {
        const ssize_t wrote = ::write(fd, rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // Saved first, because close may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return std::unexpected("Cannot write the video information: " + why);
        }
        rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // Some write errors are reported only at close.
    if (::close(fd) != 0) return std::unexpected("Cannot write the video information: " + std::string(std::strerror(errno)));
    return file;
}

// The source is left with an empty path, so its destructor does not remove the file the new object
// owns.
InfoFile::InfoFile(InfoFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

InfoFile::~InfoFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace harvel::tools
