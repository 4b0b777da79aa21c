#pragma once
// A video's subtitle choice as yt-dlp options, the languages yt-dlp's error
// lines say failed, and the pieces of the one retry after a site refused
// subtitles for too many requests: its delay, a wait a cancel cuts short,
// and the arguments of a run that fetches only the missing subtitles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/proc/cookie_args.h"
#include "tools/videojob/video_status.h"

namespace harvel::tools {

// The item's choice; the one language "all" means every language.
struct SubtitleChoice {
    std::vector<std::string> langs;
    bool automatic = false;
    bool embed = false;
};

struct SubtitleRetryOptions {
    ArgumentList base;  // "-o", the template, "--no-playlist", the look-up arguments, ffmpeg's folder
    bool automatic = false;
    bool embed = false;  // asked for and ffmpeg given
    bool has_ffmpeg = false;
};

struct SubtitleFailure {
    std::string language;
    std::optional<std::string> reason;  // none: refused for too many requests
    bool operator==(const SubtitleFailure&) const = default;
};

ArgumentList subtitle_args(const SubtitleChoice& subs, bool has_ffmpeg);
// Never asks to embed.
ArgumentList subtitle_retry_args(const SubtitleRetryOptions& options, const std::vector<std::string>& languages);
std::vector<SubtitleFailure> subtitle_failures(const std::vector<std::string>& error_lines);

inline constexpr std::uint64_t default_subtitle_retry_secs = 20;
// QRV_SUBS_RETRY_SECS read once: digits with an optional "+", else 20.
std::uint64_t subtitle_retry_delay();
std::uint64_t subtitle_retry_delay_of(const char* value);

// The track's name in "subtitles", else "automatic_captions", else the code.
std::string subtitle_display_name(const nlohmann::json& info, std::string_view code);

// True when the time passed without a cancel; looks every 100 ms.
bool wait_unless_cancelled(std::uint64_t seconds, SharedStatus& status);

}  // namespace harvel::tools
