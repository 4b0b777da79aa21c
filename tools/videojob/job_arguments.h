#pragma once
// A video item made yt-dlp's argument lists: the download run with the
// progress template and the prints the job reads line by line, the format
// resolution (kept when the program fetches the streams itself), and the
// start of a subtitle-only run (kept when subtitles are wanted). Every
// argument and the path limits are checked before anything starts.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/videojob/subtitle_options.h"

namespace harvel::tools {

// The templates whose lines the download run reads (and QRVJ, the resolution's).
inline constexpr std::string_view progress_template =
    "download:QRVP %(progress.downloaded_bytes)s %(progress.total_bytes)s %(progress.total_bytes_estimate)s "
    "%(progress.speed)s %(info.format_id)s";
inline constexpr std::string_view file_template = "after_move:QRVF %(filepath)s";
inline constexpr std::string_view choice_template = "video:QRVQ %(format_id)s %(resolution)s";
inline constexpr std::string_view post_process_template = "post_process:QRVM %(filepath)s";
inline constexpr std::string_view resolution_template = "QRVJ %()j";

struct VideoJobRequest {
    std::filesystem::path ytdlp;
    std::string page;
    std::string selector;  // a yt-dlp selector or a sound conversion ("mp3:192")
    std::string folder;
    std::string name;  // without extension
    std::optional<std::uint64_t> speed_limit;
    std::optional<std::filesystem::path> ffmpeg;
    std::optional<std::uint64_t> expected_size;
    PageContext page_context;
    SubtitleChoice subs;
    // The program fetches the streams itself; only its presence counts here.
    bool stream_setup = false;
};

struct JobArguments {
    ArgumentList download;
    std::optional<ArgumentList> resolution;  // with a stream setup only
    ArgumentList lookup;
    std::optional<SubtitleRetryOptions> subtitles;  // when subtitles are wanted
    std::optional<CookieFile> cookie_file;          // lives as long as the job
    std::optional<std::uint64_t> expected_size;     // none for a sound conversion
};

// `work` holds the cookie file the page's cookies go into.
std::expected<JobArguments, ProcError> build_job_arguments(const VideoJobRequest& request,
                                                           const std::filesystem::path& work);

// ["--limit-rate", N] or nothing.
ArgumentList limit_rate_args(std::optional<std::uint64_t> limit);
// The element after the first "-f" replaced, when there is one.
ArgumentList with_format_selector(const ArgumentList& arguments, std::string_view selector);
// From the element after "-o": its parent and its name without ".%(ext)s", "%%" read as "%".
std::optional<std::pair<std::filesystem::path, std::string>> output_folder_and_stem(const ArgumentList& arguments);
// The newest existing "{stem}.{ext}" of the video and sound extensions.
std::optional<std::filesystem::path> find_saved_file(const ArgumentList& arguments);
// The folder's entries that are the job's leftovers (`is_job_leftover`).
std::vector<std::filesystem::path> job_leftovers(const std::filesystem::path& folder, std::string_view stem,
                                                 bool wide);
// "qrv-video-{pid}-{n}.json" in the work folder, n new for each call.
std::filesystem::path temp_info_path(const std::filesystem::path& work);
// Without the browser's cookies when asked.
ArgumentList args_for_cookie_mode(bool no_cookies, const ArgumentList& arguments);

// Set whenever the settings are applied; on until then.
void set_embed_chapters(bool on);
bool embed_chapters();

}  // namespace harvel::tools
