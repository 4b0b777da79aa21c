#include "cli/video_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/video_json.h"
#include "model/guides/guide_address.h"

namespace harvel::cli {
namespace {

// The guide's section a missing runtime sends the user to.
constexpr std::string_view js_runtime_topic = "video.md#javascript-runtime";

std::string total_text(const std::optional<std::uint64_t>& total) {
    return total ? std::to_string(*total) : std::string("?");
}

}  // namespace

std::string js_runtime_notice() {
    return "YouTube needs a JavaScript runtime to list its video qualities: install Node.js or Deno, then look it "
           "up again (" +
           model::guide_address(js_runtime_topic) + ")";
}

std::string declared_line(std::string_view address) {
    return "the page declares its video: " + std::string(address) + "\n";
}

std::string size_part(std::optional<std::uint64_t> size, bool approx) {
    if (!size) return {};
    return std::string("  ") + (approx ? "~" : "") + std::to_string(*size / 1'000'000) + " MB";
}

std::string video_text(std::string_view title, std::span<const tools::QualityChoice> choices,
                       std::span<const tools::SubtitleLanguage> languages) {
    std::string text = std::string(title) + "\n";
    for (const tools::QualityChoice& choice : choices) {
        text += "  " + choice.label + size_part(choice.size, choice.approx) + "    -f \"" + choice.selector + "\"\n";
    }
    if (languages.empty()) return text;
    text += "subtitles:\n";
    for (const tools::SubtitleLanguage& language : languages) {
        text += "  " + language.name + "    --subs " + language.code + (language.automatic ? "  --auto-subs" : "") +
                "\n";
    }
    return text;
}

std::string list_text(const tools::PlaylistSummary& list) {
    const std::string count = list.count ? ", " + std::to_string(*list.count) + " videos" : std::string();
    return list.title + ": a list of videos" + count + "; see playlist-info\n";
}

nlohmann::json list_json(const tools::PlaylistSummary& list) {
    return {{"list", list.title}, {"total", list.count ? nlohmann::json(*list.count) : nlohmann::json(nullptr)}};
}

std::string video_progress_line(const tools::VideoStatus& status) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f", status.speed / 1024);
    return "\r" + std::to_string(status.downloaded) + " / " + total_text(status.total) + "  " + speed +
           " KB/s      ";
}

nlohmann::json video_progress_event(const tools::VideoStatus& status) {
    // Cut to a whole number; a negative or unknown speed is none.
    constexpr double most = 1.8e19;  // below 2^64
    const double speed = std::isfinite(status.speed) && status.speed > 0 ? std::min(status.speed, most) : 0;
    return {{"downloaded", status.downloaded},
            {"event", "progress"},
            {"size", status.total ? nlohmann::json(*status.total) : nlohmann::json(nullptr)},
            {"speed", static_cast<std::uint64_t>(speed)}};
}

std::string video_done_text(const std::filesystem::path& video, const tools::VideoStatus& status) {
    std::string text = "saved " + video.string() + "\n";
    for (const std::filesystem::path& subtitle : status.sidecars) text += "saved " + subtitle.string() + "\n";
    for (const tools::SubtitleResult& problem : status.subtitles) {
        const std::string language = problem.name + " (" + problem.language + ")";
        text += problem.second_try
                    ? "subtitles in " + language + " came on a second try: beside the video, not in it\n"
                    : "subtitles in " + language + " couldn't be downloaded: " + subtitle_problem_reason(problem) +
                          "\n";
    }
    return text;
}

nlohmann::json video_done_event(const std::filesystem::path& video, const tools::VideoStatus& status) {
    nlohmann::json subtitles = nlohmann::json::array();
    for (const std::filesystem::path& subtitle : status.sidecars) subtitles.push_back(subtitle.string());
    return {{"event", "done"},
            {"path", video.string()},
            {"subtitle_problems", subtitle_problems_json(status.subtitles)},
            {"subtitles", std::move(subtitles)}};
}

}  // namespace harvel::cli
