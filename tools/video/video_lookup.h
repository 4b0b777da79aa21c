#pragma once
// What a page holds, asked of yt-dlp before anything is downloaded: a
// playlist with its title and size, or one video read into its records.
// The page's cookies reach yt-dlp only as a private cookie file, and its
// address only after "--".

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"
#include "tools/video/video_details.h"

namespace harvel::tools {

inline constexpr std::chrono::seconds video_lookup_limit{90};

struct PlaylistSummary {
    std::optional<std::uint64_t> count;  // "playlist_count"
    std::string title;                   // trimmed; "playlist" when there is none
};

using LookupResult = std::variant<PlaylistSummary, VideoDetails>;

struct PageLookup {
    LookupResult result;
    std::string output;                 // yt-dlp's JSON, as tidied
    std::vector<std::string> messages;  // the run's warnings
};

// None when the text is no info JSON this program reads.
std::optional<LookupResult> parse_lookup_output(std::string_view output);

// `folder` holds the run's cookie file while yt-dlp runs.
std::expected<PageLookup, ProcError> lookup_video(const std::filesystem::path& ytdlp, std::string_view address,
                                                   const PageContext& page, const ToolSettings& settings,
                                                   const std::filesystem::path& folder);

// The title is only the address's file name without its extension, as a
// generic page's video is named.
bool title_is_file_name(std::string_view title, std::string_view address);

}  // namespace harvel::tools
