/*
 * Runs yt-dlp once for a page and sorts its JSON into a playlist summary or a full video. The
 * arguments are put together first, then the run's output is parsed, and only after that are the
 * output and messages moved into the result. A failure to prepare or run is passed on as it came,
 * while output that cannot be read becomes an error of its own.
 */
#include "tools/video/video_lookup.h"

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "tools/proc/js_runtime.h"
#include "tools/proc/tool_signs.h"
#include "tools/proc/ytdlp_lookup.h"
#include "tools/video/info_records.h"

namespace harvel::tools {

std::optional<LookupResult> parse_lookup_output(std::string_view output) {
    // A small first read finds the type, so a playlist does not have to pass as a video record.
    // Any type but "playlist" goes on to the video parser.
    const auto kind = read_raw_kind(output);
    if (!kind) return std::nullopt;
    if (kind->type == "playlist") {
        const std::string title(i18n::trim_unicode_space(kind->title.value_or("")));
        // Trimming comes before the test, so a title of nothing but spaces also becomes
        // "playlist".
        return PlaylistSummary{.count = kind->playlist_count, .title = title.empty() ? "playlist" : title};
    }
    auto video = parse_video_info(output);
    if (!video) return std::nullopt;
    return std::move(*video);
}

std::expected<PageLookup, ProcError> lookup_video(const std::filesystem::path& ytdlp, std::string_view address,
                                                   const PageContext& page, const ToolSettings& settings,
                                                   const std::filesystem::path& folder) {
    // One flat entry is enough to recognise a playlist without resolving its videos; the summary's
    // count comes from the playlist's own field, not from the entries listed.
    ArgumentList arguments{"-J", "--no-playlist", "--flat-playlist", "--playlist-items", "1:1"};
    auto common = ytdlp_common_args(page, address, folder);
    if (!common) return std::unexpected(std::move(common.error()));
    arguments.insert(arguments.end(), common->args.begin(), common->args.end());
    // The cookie file lives in `common` until the run has ended.
    auto ran = run_ytdlp_lookup(ytdlp, arguments, address, video_lookup_limit, settings);
    if (!ran) return std::unexpected(std::move(ran.error()));
    auto result = parse_lookup_output(ran->output);
    if (!result) return std::unexpected(ProcError{ProcError::Failed{"yt-dlp", "it gave no video information"}});
    // The pointer reaches into `result`, so the flag must be set before the return moves it. A
    // playlist has no such flag, but its messages are still handed back.
    if (auto* video = std::get_if<VideoDetails>(&*result)) {
        video->js_runtime_trouble = is_js_runtime_error(ran->messages, has_js_runtime(ytdlp));
    }
    return PageLookup{.result = std::move(*result), .output = std::move(ran->output), .messages = std::move(ran->messages)};
}

bool title_is_file_name(std::string_view title, std::string_view address) {
    const auto url = engine::Url::parse(address);
    if (!url) return false;
    const std::string& path = url->path();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    // Decoded after the split, so an encoded slash stays inside the name: "/clips/my%20trip.mp4"
    // gives "my trip.mp4" and the stem "my trip".
    const std::string segment = engine::utf8_lossy(engine::percent_decode(path.substr(slash + 1)));
    const std::string stem = segment.substr(0, segment.rfind('.'));
    // A path ending in '/' or a name like ".mp4" leaves no stem, and an empty title must not match
    // it.
    if (stem.empty()) return false;
    return i18n::trim_unicode_space(title) == stem;
}

}  // namespace harvel::tools
