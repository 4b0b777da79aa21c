/*
 * Starts a video job on a detached thread and hands the caller a handle to it. `start_video_job`
 * builds the arguments, then shares one status, child slot and stream control between the thread's
 * record and the handle, so either side may outlive the other. The handle reads the status under
 * its mutex and cancels through all three parts, while the thread wrapper turns an escaped
 * exception into a failed state. Apart from that, a small parser pulls an over-long path out of an
 * error text.
 */
#include "tools/videojob/video_job.h"

#include <array>
#include <system_error>
#include <thread>

#include "engine/naming/sanitize.h"
#include "i18n/tr.h"
#include "platform/programs/run_to_end.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

// The cookie line is logged just when a browser is set and the arguments carry no cookie file. A
// value such as "firefox:work" shows as "firefox"; without a colon `find` gives npos and `substr`
// keeps the whole value. No lock is taken, as nobody else holds the status yet.
std::shared_ptr<SharedStatus> first_status(const ToolSettings& settings, const JobArguments& arguments) {
    auto shared = std::make_shared<SharedStatus>();
    if (settings.cookie_browser && !arguments.cookie_file) {
        const std::string& browser_and_profile = *settings.cookie_browser;
        push_log_line(shared->status,
                      i18n::format_named(i18n::tr("Cookies read from {browser} on this computer (Options \u2192 "
                                                  "Sites Logins)"),
                                         {{"browser", browser_and_profile.substr(0, browser_and_profile.find(':'))}}));
    }
    return shared;
}

// The closing bracket is part of each marker, so "[Errno 2] " cannot match inside "[Errno 22] ".
struct PathMarker {
    std::string_view text;
    bool accept;  // else only a path beyond the system's limits counts
};

// Linux says ENAMETOOLONG as "[Errno 36] "; the others stay in their order.
constexpr std::array<PathMarker, 5> path_markers{{{"[WinError 206] ", true},
                                                  {"[Errno 36] ", true},
                                                  {"[Errno 63] ", true},
                                                  {"[Errno 2] ", false},
                                                  {"[Errno 22] ", false}}};

// Gives the quoted text right after the first ": ", with its escapes undone: `...:
// 'C:\\v\\it\'s.mp4'` gives `C:\v\it's.mp4`. Without the colon, an opening quote directly behind
// it or the matching closing quote there is no result, so a cut-off message never yields half a
// path.
std::optional<std::string> quoted_after(std::string_view text) {
    const std::size_t colon = text.find(": ");
    if (colon == std::string_view::npos || colon + 2 >= text.size()) return std::nullopt;
    const char quote = text[colon + 2];
    if (quote != '\'' && quote != '"') return std::nullopt;
    std::string path;
    for (std::size_t i = colon + 3; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) return path;
        // A backslash is dropped just before another backslash or a quote; before any other
        // character it stays in the path. Taking the escaped character here also keeps an escaped
        // quote from ending the path.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '\'' || text[i + 1] == '"')) {
            path += text[++i];
            continue;
        }
        path += c;
    }
    return std::nullopt;
}

}  // namespace

// The status lock is released before `busy()` is asked, and only the copy is altered: the stored
// state stays Cancelled, so a later snapshot shows it once the transfer has stopped.
VideoStatus VideoJob::snapshot() const {
    VideoStatus copy;
    {
        std::lock_guard lock(status_->mutex);
        copy = status_->status;
    }
    if (copy.cancelled() && control_->busy()) {
        copy.state = VideoRunning{};
        copy.speed = 0;
    }
    return copy;
}

// Agrees with `snapshot`: Done and Failed count as ended at once, Cancelled not until the stream
// control is no longer busy.
bool VideoJob::ended() const {
    {
        std::lock_guard lock(status_->mutex);
        if (std::holds_alternative<VideoRunning>(status_->status.state)) return false;
        if (!status_->status.cancelled()) return true;
    }
    return !control_->busy();
}

// The state is written before anything is stopped, so a driver that throws because its child was
// killed finds Cancelled, which `run_video_job_thread` leaves alone. The status lock is given up
// before the child lock is taken; the two are not held together here.
void VideoJob::cancel() const {
    {
        std::lock_guard lock(status_->mutex);
        status_->status.state = VideoCancelled{};
    }
    control_->cancel();
    std::lock_guard lock(child_->mutex);
    // The slot is empty while no child process is held, and then there is nothing to kill.
    if (child_->child) child_->child->kill();
}

std::optional<ToolDownloadReason> VideoJob::tool_reason() const {
    std::lock_guard lock(status_->mutex);
    return status_->status.tool_reason;
}

// An exception leaving a thread's function would end the whole program through `std::terminate`,
// so whatever the driver throws is caught here. A driver that returns normally has its state left
// as it set it.
void run_video_job_thread(VideoJobRecord& record, const VideoJobDriver& driver) {
    try {
        driver(record);
        return;
    } catch (...) {
    }
    // The child and the stream transfer are stopped before the failure is published, and before
    // the status lock is taken.
    kill_job_child(*record.child);
    if (record.stream_setup) record.control->cancel();
    std::lock_guard lock(record.status->mutex);
    // Only Running becomes Failed: a crash after the job was cancelled or done must not overwrite
    // that outcome.
    if (std::holds_alternative<VideoRunning>(record.status->status.state)) {
        record.status->status.speed = 0;
        record.status->status.state = VideoFailed{std::string(internal_error_text)};
    }
}

std::expected<VideoJob, ProcError> start_video_job(const VideoJobRequest& request, const ToolSettings& settings,
                                                   VideoJobDriver driver, VideoJobExtras extras) {
    // Bad arguments return here, before any shared part or thread exists.
    auto arguments = build_job_arguments(request, work_folder());
    if (!arguments) return std::unexpected(std::move(arguments.error()));
    auto status = first_status(settings, *arguments);
    auto child = std::make_shared<ChildSlot>();
    auto control = std::make_shared<StreamControl>(std::nullopt);
    // `status`, `child` and `control` are copied into the record, not moved, because the handle
    // returned at the end takes the same three objects.
    auto record = std::make_unique<VideoJobRecord>(VideoJobRecord{.ytdlp = request.ytdlp,
                                                                  .page = request.page,
                                                                  .arguments = std::move(*arguments),
                                                                  .settings = settings,
                                                                  .status = status,
                                                                  .child = child,
                                                                  .control = control,
                                                                  .stream_setup = request.stream_setup,
                                                                  .file_hook = std::move(extras.file_hook),
                                                                  .cached = std::nullopt,
                                                                  .cached_limit = extras.cached_limit,
                                                                  .servers = std::move(extras.servers),
                                                                  .runtime = std::move(extras.runtime),
                                                                  .stream_options = std::move(extras.stream_options),
                                                                  .ffmpeg = request.ffmpeg,
                                                                  .page_context = request.page_context,
                                                                  .selector = request.selector,
                                                                  .folder = platform::absolute_or_given(request.folder),
                                                                  .name = request.name,
                                                                  .own_name = std::move(extras.own_name)});
    // A look-up made for another selector is dropped, and the job then starts with `cached` empty.
    if (extras.cached && extras.cached->selector == request.selector) record->cached = std::move(extras.cached);
    try {
        // The closure owns the record, so it lives exactly as long as the thread needs it. If the
        // thread cannot be started, the closure and its record are destroyed and the caller gets
        // an error with no handle.
        std::thread([record = std::move(record), driver = std::move(driver)]() mutable {
            run_video_job_thread(*record, driver);
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(ProcError{ProcError::StartFailed{"the video job", error.what()}});
    }
    return VideoJob(std::move(status), std::move(child), std::move(control));
}

// Markers are tried in table order, not in the order they stand in the text, and just the first
// occurrence of each is looked at. "[Errno 36] ...: '/v/a.mp4'" gives that path whatever its
// length; with "[Errno 2] " the same short path is within the limits, so the search goes on and
// ends with none.
std::optional<std::string> long_path_in_error(std::string_view text) {
    for (const PathMarker& marker : path_markers) {
        const std::size_t at = text.find(marker.text);
        if (at == std::string_view::npos) continue;
        auto path = quoted_after(text.substr(at + marker.text.size()));
        if (!path) continue;
        if (marker.accept || !engine::path_within_limits(*path)) return path;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
