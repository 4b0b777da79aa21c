#pragma once
// The look-up of a page as the media windows run it, on a thread of its
// own: yt-dlp reads the page (for the video dialog, falling back to the
// video the page declares), a failure becomes its error text, and a plain
// media file whose size yt-dlp did not give is asked of its server. Both
// block their thread until the answer is complete and touch no window
// state.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/media/texts/ytdlp_messages.h"
#include "engine/async/runtime.h"
#include "tools/declared/declared_video.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/video_details.h"
#include "tools/video/video_lookup.h"

namespace harvel::app::media {

struct LookupFailed {
    std::string error;  // the look-up's own text, as explain_ytdlp_error reads it
    LookupFacts facts = {};
};

struct FoundVideo {
    tools::VideoDetails video;
    // Present when the page declared the video and yt-dlp read that instead.
    std::optional<tools::DeclaredVideo> declared;
};

// The video dialog's answer.
using LookupOutcome = std::variant<FoundVideo, tools::PlaylistSummary, LookupFailed>;

struct FoundVideoInfo {
    tools::VideoDetails video;
    std::string info_json;  // what yt-dlp printed, for the download that follows
};

// The browser's look-up's answer.
using BrowserLookupOutcome = std::variant<FoundVideoInfo, tools::PlaylistSummary, LookupFailed>;

// The tools' settings and network options are the program's of the moment.
// From a thread that is none of `runtime`'s.
LookupOutcome run_dialog_lookup(const std::filesystem::path& ytdlp, std::string_view page,
                                const tools::PageContext& context, engine::Runtime& runtime);

// yt-dlp's look-up alone, without the declared video.
BrowserLookupOutcome run_lookup(const std::filesystem::path& ytdlp, std::string_view page,
                                const tools::PageContext& context, engine::Runtime& runtime);

}  // namespace harvel::app::media
