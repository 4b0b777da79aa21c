#pragma once
// A video job as its callers hold it: copies of its status, its speed
// limit, and a cancel that kills yt-dlp. The job itself runs on a thread
// of its own that nobody joins; a crash of its driver ends it as failed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/runtime.h"
#include "engine/download.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"
#include "tools/streams/stream_control.h"
#include "tools/servers/server_checker.h"
#include "tools/video/shared_lookup.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::tools {

// A look-up of the page already begun before the job (the video dialog's),
// used by the first attempt while it still offers the chosen quality.
struct CachedLookup {
    std::string selector;
    std::string label;
    std::shared_ptr<SharedLookup> lookup;
    bool can_merge = false;  // the flag its choice list was built with
};

// Whether a stem's files in the job's folder are this job's own.
using StemTest = std::function<bool(std::string_view stem)>;
// A name the caller searched for in the folder itself, searched again by
// the job once it knows its streams, with a stem holding its own
// unfinished work counted free: the stem the search gives.
using OwnNameSearch = std::function<std::string(const StemTest& own_work)>;

// What the job's thread owns: its inputs and its share of the shared parts.
struct VideoJobRecord {
    std::filesystem::path ytdlp;
    std::string page;
    JobArguments arguments;
    ToolSettings settings;
    std::shared_ptr<SharedStatus> status;
    std::shared_ptr<ChildSlot> child;
    std::shared_ptr<StreamControl> control;
    bool stream_setup = false;
    // Called on the job's thread with each produced file.
    std::function<void(const std::filesystem::path&)> file_hook{};
    std::optional<CachedLookup> cached{};  // consumed by the first attempt
    // How long past its start a pending cached look-up is waited for.
    std::chrono::steady_clock::duration cached_limit = std::chrono::seconds(190);
    ServerFilterConfig servers{};
    // With a stream setup: the runtime the program's own transfers run on,
    // and the engine options they start from. Without a runtime yt-dlp
    // downloads everything.
    std::shared_ptr<engine::Runtime> runtime{};
    std::optional<engine::DownloadOptions> stream_options{};
    // For the HLS playlist the program reads itself: the muxer, the page's
    // headers, the selector and where the file goes ("{folder}/{name}.mp4").
    std::optional<std::filesystem::path> ffmpeg{};
    PageContext page_context{};
    std::string selector{};
    std::filesystem::path folder{};
    std::string name{};
    // Set where the caller numbers the name: the playlist's own road takes
    // up the work a stopped run of it left under an earlier name.
    OwnNameSearch own_name{};
};

// The job's driver, run on the job's thread.
using VideoJobDriver = std::function<void(VideoJobRecord&)>;

inline constexpr std::string_view internal_error_text = "the video download stopped on an internal error";

class VideoJob {
  public:
    VideoJob(std::shared_ptr<SharedStatus> status, std::shared_ptr<ChildSlot> child,
             std::shared_ptr<StreamControl> control)
        : status_(std::move(status)), child_(std::move(child)), control_(std::move(control)) {}

    // A whole copy; Cancelled shows as Running at speed 0 while the
    // program's own stream transfer has not stopped yet.
    VideoStatus snapshot() const;
    // The job is no longer running (read without copying its status).
    bool ended() const;
    // Cancelled from any thread, whatever the state was; kills yt-dlp.
    void cancel() const;
    std::optional<std::uint64_t> speed_limit() const { return control_->speed_limit(); }
    void set_speed_limit(std::optional<std::uint64_t> limit) const { control_->set_speed_limit(limit); }
    std::optional<ToolDownloadReason> tool_reason() const;

  private:
    std::shared_ptr<SharedStatus> status_;
    std::shared_ptr<ChildSlot> child_;
    std::shared_ptr<StreamControl> control_;
};

// What a job may be given beside its request.
struct VideoJobExtras {
    std::optional<CachedLookup> cached{};  // kept only for the job's own selector
    std::function<void(const std::filesystem::path&)> file_hook{};
    std::chrono::steady_clock::duration cached_limit = std::chrono::seconds(190);
    ServerFilterConfig servers{};
    std::shared_ptr<engine::Runtime> runtime{};
    std::optional<engine::DownloadOptions> stream_options{};
    OwnNameSearch own_name{};
};

// Builds and checks the argument lists, then starts the job's thread with
// `driver`. A thread the system refuses is a start failure.
std::expected<VideoJob, ProcError> start_video_job(const VideoJobRequest& request, const ToolSettings& settings,
                                                   VideoJobDriver driver, VideoJobExtras extras = {});

// The job's thread: the driver, with a crash turned into the failed state.
void run_video_job_thread(VideoJobRecord& record, const VideoJobDriver& driver);

// The path a yt-dlp failure names when the path was too long.
std::optional<std::string> long_path_in_error(std::string_view text);

}  // namespace harvel::tools
