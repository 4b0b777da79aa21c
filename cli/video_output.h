#pragma once
// What `video-info` and `video-get` print, as texts and JSON objects: the
// JavaScript-runtime advice, the declared-video line, the choices with
// their sizes, the subtitle languages, a list's line, the progress of a
// job and its end.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/video/choices.h"
#include "tools/video/video_lookup.h"
#include "tools/videojob/video_status.h"

namespace harvel::cli {

// The advice when a site needs a JavaScript runtime, ending with the
// address of the video guide's section on it; no line feed.
std::string js_runtime_notice();

std::string declared_line(std::string_view address);

// "  {~}{size}" in the one size formatter's words; empty without a size.
std::string size_part(std::optional<std::uint64_t> size, bool approx);

// The title, one line a choice, the subtitle languages.
std::string video_text(std::string_view title, std::span<const tools::QualityChoice> choices,
                       std::span<const tools::SubtitleLanguage> languages);

// "{title}: a list of videos, {n} videos; see playlist-info".
std::string list_text(const tools::PlaylistSummary& list);
nlohmann::json list_json(const tools::PlaylistSummary& list);

// The bytes a job has fetched, sampled each time its status is read: the
// speed over the last second of its samples, or, once it ended, over the
// last second in which its bytes still grew.
class RecentSpeed {
  public:
    using Clock = std::chrono::steady_clock;
    void add(Clock::time_point when, std::uint64_t bytes);
    double bytes_per_second(bool ended) const;

  private:
    struct Sample {
        Clock::time_point when;
        std::uint64_t bytes;
    };
    double last_second() const;
    std::deque<Sample> samples_;
    double growing_speed_ = 0;  // the last second's, when the bytes last grew
};

// "\r{done} / {total} ({percent}%)  {speed}/s      " (" / ?" without a
// total), for standard error.
std::string video_progress_line(const tools::VideoStatus& status, double bytes_per_second);
nlohmann::json video_progress_event(const tools::VideoStatus& status);

// The saved lines of the video and its subtitles, and one line a
// subtitle problem.
std::string video_done_text(const std::filesystem::path& video, const tools::VideoStatus& status);
nlohmann::json video_done_event(const std::filesystem::path& video, const tools::VideoStatus& status);

}  // namespace harvel::cli
