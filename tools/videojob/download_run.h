#pragma once
// The yt-dlp runs of a video job on its own thread: the download run,
// whose marker lines become the shared status (the bytes over every merged
// format as one figure, the speed, the chosen formats, the final file) with
// a merge watcher measuring the growing merge file; and the format
// resolution, which prints yt-dlp's choice as JSON. The running yt-dlp is
// kept in the job's child slot, where a cancel finds it.

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/proc/child_slot.h"
#include "tools/proc/cookie_args.h"
#include "tools/proc/tool_child.h"
#include "tools/proc/tool_commands.h"
#include "tools/videojob/progress_tracker.h"
#include "tools/videojob/video_status.h"

namespace harvel::tools {

// The job's ChildSlot holds its running yt-dlp. Lock order: the slot,
// then the status.

struct DownloadRunResult {
    std::vector<std::string> lines;  // yt-dlp's error output as collected
    std::string error_text;
    std::optional<std::string> file;        // the last QRVF path
    std::optional<std::string> choice;      // the last QRVQ text
    std::optional<std::filesystem::path> merge_file;  // watched when the run ended
    std::variant<int, std::string> exit;    // the exit code, or why it could not be had
    bool succeeded() const { return std::holds_alternative<int>(exit) && std::get<int>(exit) == 0; }
};
struct RunNotStarted {
    std::string text;
};
struct RunStopped {};
using DownloadRunOutcome = std::variant<DownloadRunResult, RunNotStarted, RunStopped>;

DownloadRunOutcome run_ytdlp_download(const std::filesystem::path& ytdlp, const ArgumentList& arguments,
                                      const std::filesystem::path& info_file, const ToolSettings& settings,
                                      SharedStatus& status, ChildSlot& slot, ProgressTracker* tracker);

// "clip.mp4" → "clip.temp.mp4": the file yt-dlp's merger writes.
std::filesystem::path merge_temp_path(const std::filesystem::path& path);

// The information after yt-dlp's own format choice (the QRVJ line), within 90 s.
std::expected<nlohmann::json, std::string> resolve_formats(const std::filesystem::path& ytdlp,
                                                           const ArgumentList& resolution,
                                                           const std::filesystem::path& info_file,
                                                           const ToolSettings& settings);
// The first QRVJ line of a resolution run's output, read as JSON.
std::expected<nlohmann::json, std::string> read_resolution_output(std::string_view output);

// The information written compactly to a new private file, removed when this goes.
class InfoFile {
  public:
    static std::expected<InfoFile, std::string> write(const std::filesystem::path& path, std::string_view text);
    InfoFile(InfoFile&& other) noexcept;
    InfoFile& operator=(InfoFile&&) = delete;
    ~InfoFile();
    const std::filesystem::path& path() const { return path_; }

  private:
    explicit InfoFile(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace harvel::tools
