#pragma once
// A gallery saved by gallery-dl into one folder. When gallery-dl can list
// the files and the caller gave engine options, the program first fetches
// the listed files itself; gallery-dl then runs once more and fetches what
// is still missing. The job runs on a thread of its own; its handle reads
// copies of the state, and dropping it stops gallery-dl and the program's
// own downloads.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/async/runtime.h"
#include "engine/download.h"
#include "tools/installed.h"
#include "tools/proc/apply_network.h"
#include "tools/proc/child_slot.h"
#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/streams/stream_control.h"
#include "tools/videojob/video_status.h"

namespace harvel::tools {

// At most this many paths are kept in each of the saved and reported lists;
// the counts go on beyond it.
inline constexpr std::size_t most_gallery_paths = 100'000;

struct GalleryState {
    // What callers see, in the video job's record: the state (Done names
    // the folder), the log, the bytes saved and the speed.
    VideoStatus view;
    std::vector<std::filesystem::path> saved;
    std::vector<std::filesystem::path> files;
    std::set<std::filesystem::path> file_set;
    std::uint64_t saved_by_gallery_dl = 0;
    std::uint64_t already_there = 0;
    std::uint64_t saved_by_program = 0;
    // The sizes of the files gallery-dl reported saving in its own run.
    std::uint64_t reported_bytes = 0;
    bool outside_logged = false;
};

struct SharedGallery {
    mutable std::mutex mutex;
    GalleryState state;
};

// Appends a line with the wall-clock time.
void gallery_log(SharedGallery& shared, std::string text);

struct GalleryRequest {
    Installed program;
    std::string page;
    std::filesystem::path folder;
    std::optional<std::uint64_t> limit;  // files; 0 is no limit
    std::optional<std::uint64_t> rate;   // bytes per second for gallery-dl; 0 is none
    PageContext context{};
    // The user agent when the page gave none.
    std::string agent;
    ToolNetworkSettings network;
    // Where the run's cookie file is written.
    std::filesystem::path work_folder;
    // The program's own downloads of listed files: engine options and the
    // runtime they run on. Without both gallery-dl downloads everything.
    std::optional<engine::DownloadOptions> options{};
    std::shared_ptr<engine::Runtime> runtime{};
    // Called on the job's thread with each saved file that exists.
    std::function<void(const std::filesystem::path&)> file_hook{};
};

struct GalleryParts {
    std::shared_ptr<SharedGallery> state;
    std::shared_ptr<ChildSlot> tool;
    std::shared_ptr<StreamControl> control;
    std::shared_ptr<std::atomic<bool>> gallery_dl_downloads;
};

class GalleryJob {
  public:
    explicit GalleryJob(GalleryParts parts) : parts_(std::move(parts)) {}
    GalleryJob(GalleryJob&&) noexcept = default;
    GalleryJob& operator=(GalleryJob&& other) noexcept;
    GalleryJob(const GalleryJob&) = delete;
    GalleryJob& operator=(const GalleryJob&) = delete;
    ~GalleryJob() { stop(); }

    // Cancelled shows as Running at speed 0 while own downloads still stop.
    VideoStatus snapshot() const;
    std::vector<std::filesystem::path> files() const;
    bool gallery_dl_downloads() const { return parts_.gallery_dl_downloads->load(); }
    std::optional<std::uint64_t> speed_limit() const { return parts_.control->speed_limit(); }
    void set_speed_limit(std::optional<std::uint64_t> limit) const { parts_.control->set_speed_limit(limit); }
    // What dropping does, earlier: Running becomes Cancelled, the program's
    // downloads and gallery-dl stop.
    void stop() const;

  private:
    GalleryParts parts_;
};

// Builds and checks the arguments, makes the folder, and starts the thread.
std::expected<GalleryJob, ProcError> start_gallery_job(GalleryRequest request);

// The two argument lists the job runs gallery-dl with, and the user agent.
struct GalleryArguments {
    std::vector<std::string> download;
    std::vector<std::string> listing;
    std::string agent;
    std::optional<CookieFile> cookie_file;
};
std::expected<GalleryArguments, ProcError> gallery_arguments(const GalleryRequest& request);

}  // namespace harvel::tools
