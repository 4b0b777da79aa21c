/*
 * Builds the gallery-dl argument lists, starts the job's detached thread and gives callers the
 * handle that watches and stops it. The thread and the handle hold the same shared parts, so
 * either may end first. The thread writes the state and the handle reads copies of it, both under
 * the state's mutex. Stopping marks the state first, then cancels the program's downloads and
 * kills gallery-dl.
 */
#include "tools/gallery/gallery_job.h"

#include <system_error>
#include <thread>

#include "engine/naming/unicode_text.h"
#include "tools/gallery/gallery_agent.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/gallery/gallery_run.h"
#include "tools/gallery/gallery_versions.h"
#include "tools/proc/tool_arguments.h"

namespace harvel::tools {

namespace fs = std::filesystem;

// Takes the state's mutex itself, and that mutex isn't recursive: code already holding it calls
// push_log_line directly.
void gallery_log(SharedGallery& shared, std::string text) {
    std::lock_guard lock(shared.mutex);
    push_log_line(shared.state.view, std::move(text));
}

GalleryJob& GalleryJob::operator=(GalleryJob&& other) noexcept {
    if (this != &other) {
        // The old job's detached thread holds the parts too and would run on if they were only
        // replaced.
        stop();
        parts_ = std::move(other.parts_);
    }
    return *this;
}

VideoStatus GalleryJob::snapshot() const {
    VideoStatus copy;
    {
        std::lock_guard lock(parts_.state->mutex);
        copy = parts_.state->state.view;
    }
    // stop() marks Cancelled at once, but download_listed clears busy only after its task has
    // ended; until then files may still be written.
    if (copy.cancelled() && parts_.control->busy()) {
        copy.state = VideoRunning{};
        copy.speed = 0;
    }
    return copy;
}

std::vector<fs::path> GalleryJob::files() const {
    std::lock_guard lock(parts_.state->mutex);
    return parts_.state->state.files;
}

void GalleryJob::stop() const {
    // A moved-from handle has no parts, and its destructor still comes here.
    if (!parts_.state) return;
    {
        std::lock_guard lock(parts_.state->mutex);
        // Only Running changes, so a finished job keeps its result. The lock is released before
        // the child slot is touched, because run_gallery_dl_phase takes the slot's mutex first and
        // this one second.
        if (std::holds_alternative<VideoRunning>(parts_.state->state.view.state)) {
            parts_.state->state.view.state = VideoCancelled{};
        }
    }
    parts_.control->cancel();
    kill_job_child(*parts_.tool);
}

std::expected<GalleryArguments, ProcError> gallery_arguments(const GalleryRequest& request) {
    GalleryArguments made;
    std::error_code error;
    const fs::path absolute = fs::absolute(request.folder, error);
    const std::string folder = engine::utf8_lossy((error ? request.folder : absolute).string());
    auto& download = made.download;
    download = {"--directory", folder, "--sleep", "1"};
    // A limit of 20 becomes "--range 1-20"; 0 adds nothing, like no limit.
    if (request.limit && *request.limit != 0) {
        download.insert(download.end(), {"--range", "1-" + std::to_string(*request.limit)});
    }
    if (request.rate && *request.rate != 0) {
        download.insert(download.end(), {"--limit-rate", std::to_string(*request.rate)});
    }
    auto common = ytdlp_common_args(request.context, gallery_web_address(request.page), request.work_folder);
    if (!common) return std::unexpected(std::move(common.error()));
    if (common->cookie_file) made.cookie_file.emplace(std::move(*common->cookie_file));
    std::optional<std::string> page_agent;
    const auto& items = common->args;
    // The header options are dropped together with their values, and the user agent is set aside
    // for gallery_dl_agent_args; the rest passes through unchanged.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool has_next = i + 1 < items.size();
        if (items[i] == "--add-header" || items[i] == "--referer") {
            ++i;
        } else if (items[i] == "--user-agent") {
            if (has_next) page_agent = items[++i];
        } else {
            download.push_back(items[i]);
        }
    }
    made.agent = page_agent.value_or(request.agent);
    const ArgumentList agent_args = gallery_dl_agent_args(request.program.version, made.agent);
    download.insert(download.end(), agent_args.begin(), agent_args.end());
    // Listing downloads nothing, so the two pacing options go, each with its value: "--sleep 1
    // --range 1-20" leaves "--range 1-20".
    for (std::size_t i = 0; i < download.size(); ++i) {
        if (download[i] == "--sleep" || download[i] == "--limit-rate") {
            ++i;
            continue;
        }
        made.listing.push_back(download[i]);
    }
    // listed_file looks for this marker and splits at the tab, so the two must change together.
    made.listing.insert(made.listing.end(), {"--print", "prepare-after:QRVG {_url}\t{_path}"});
    return made;
}

std::expected<GalleryJob, ProcError> start_gallery_job(GalleryRequest request) {
    // gallery-dl names every file it saves with an absolute path, and each
    // one is checked to lie inside this folder: a relative folder would
    // never hold one.
    std::error_code error;
    request.folder = fs::absolute(request.folder, error).lexically_normal();
    if (error) return std::unexpected(ProcError{ProcError::StartFailed{"gallery-dl", error.message()}});
    // "/g/dir/" becomes "/g/dir", while the root "/" has no relative part and stays as it is.
    if (!request.folder.has_filename() && request.folder.has_relative_path())
        request.folder = request.folder.parent_path();  // "dir/." normalises to "dir/"
    auto arguments = gallery_arguments(request);
    if (!arguments) return std::unexpected(std::move(arguments.error()));
    fs::create_directories(request.folder, error);
    if (error) return std::unexpected(ProcError{ProcError::StartFailed{"gallery-dl", error.message()}});
    if (!gallery_dl_features(request.program.version).listing || !request.runtime) request.options.reset();
    // The download list needs no pass of its own: beyond these items it has only the pacing
    // options, whose values are numbers made above.
    for (const auto& item : arguments->listing) {
        auto checked = check_argument(item);
        if (!checked) return std::unexpected(std::move(checked.error()));
    }
    std::optional<std::uint64_t> own_limit;
    if (request.options) own_limit = request.options->speed_limit;
    GalleryParts parts{.state = std::make_shared<SharedGallery>(),
                       .tool = std::make_shared<ChildSlot>(),
                       .control = std::make_shared<StreamControl>(own_limit),
                       .gallery_dl_downloads = std::make_shared<std::atomic<bool>>(!request.options)};
    // The request is moved here, so the speed limit and the presence of options are read from it
    // before this.
    GalleryRun run{.request = std::move(request), .arguments = std::move(*arguments), .parts = parts};
    try {
        std::thread([run = std::move(run)]() mutable { run_gallery_job(run); }).detach();
    } catch (const std::system_error& failure) {
        return std::unexpected(ProcError{ProcError::StartFailed{"gallery-dl", failure.what()}});
    }
    return GalleryJob(std::move(parts));
}

}  // namespace harvel::tools
