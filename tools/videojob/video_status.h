#pragma once
// What a video job shows its callers: one record under one lock, written
// by the job's thread, the reader of yt-dlp's progress lines and the merge
// watcher, read by callers as whole copies.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/streams/stream.h"
#include "tools/videojob/stream_download.h"

namespace harvel::tools {

struct MergeInactive {
    bool operator==(const MergeInactive&) const = default;
};
struct Merging {
    std::optional<double> fraction;  // 0 … 0.99; none while unknown
    bool operator==(const Merging&) const = default;
};
using MergeProgress = std::variant<MergeInactive, Merging>;

struct VideoRunning {
    bool operator==(const VideoRunning&) const = default;
};
struct VideoDone {
    std::filesystem::path file;
    bool operator==(const VideoDone&) const = default;
};
struct VideoFailed {
    std::string text;
    bool operator==(const VideoFailed&) const = default;
};
struct VideoCancelled {
    bool operator==(const VideoCancelled&) const = default;
};
using VideoState = std::variant<VideoRunning, VideoDone, VideoFailed, VideoCancelled>;

struct LogLine {
    std::chrono::system_clock::time_point time;
    std::string text;
};

// One subtitle language that failed, as the finished job reports it.
struct SubtitleResult {
    std::string language;
    std::string name;                  // the track's display name, else the code
    std::optional<std::string> error;  // none: the site refused for too many requests
    bool second_try = false;           // it came on the second try
    bool operator==(const SubtitleResult&) const = default;
};

// A long job's warnings and engine lines would grow without bound in a
// record every snapshot copies: the newest lines are kept.
inline constexpr std::size_t most_log_lines = 2000;

struct VideoStatus {
    std::optional<std::uint64_t> total;
    bool total_estimated = false;  // `total` is a guess, not every stream's real size
    MergeProgress merge_progress{MergeInactive{}};
    std::optional<ToolDownloadReason> tool_reason;
    // The latest report of the program's own stream download.
    std::optional<StreamsProgress> streams;
    std::deque<LogLine> log;
    std::vector<std::filesystem::path> sidecars;
    std::vector<SubtitleResult> subtitles;
    std::optional<std::vector<std::filesystem::path>> leftovers;
    VideoState state{VideoRunning{}};
    std::uint64_t downloaded = 0;
    double speed = 0;

    bool cancelled() const { return std::holds_alternative<VideoCancelled>(state); }
};

struct SharedStatus {
    mutable std::mutex mutex;
    VideoStatus status;
};

// Appends a line with the wall-clock time, dropping the oldest beyond the cap.
void push_log_line(SharedStatus& shared, std::string text);
void push_log_line(VideoStatus& status, std::string text);

}  // namespace harvel::tools
