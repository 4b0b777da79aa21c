#pragma once
// The list items of the video commands' JSON objects: a video's quality
// choices, its subtitle languages, and the subtitle problems of a finished
// video. Every key is always there (null when the value is absent) and
// prints in ascending byte order.

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

#include "tools/video/choices.h"
#include "tools/videojob/video_status.h"

namespace harvel::cli {

// What a subtitle problem without a reason was: the site said no.
inline constexpr std::string_view too_many_requests = "the site refused (too many requests)";

std::string subtitle_problem_reason(const tools::SubtitleResult& problem);

nlohmann::json choices_json(std::span<const tools::QualityChoice> choices);
nlohmann::json subtitles_json(std::span<const tools::SubtitleLanguage> languages);
nlohmann::json subtitle_problems_json(std::span<const tools::SubtitleResult> problems);

}  // namespace harvel::cli
