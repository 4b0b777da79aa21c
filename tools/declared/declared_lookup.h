#pragma once
// The look-up of an address the user gave, for pages yt-dlp does not know
// but which name their video themselves: yt-dlp first; when it refuses the
// page ("Unsupported URL") or only its generic extractor found something,
// the page is read through the engine (30 s) and yt-dlp is asked about the
// declared video instead, with the page as referrer. Blocks the calling
// thread for up to two yt-dlp runs and one page read.

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/async/runtime.h"
#include "engine/download.h"
#include "tools/declared/declared_video.h"
#include "tools/proc/tool_commands.h"
#include "tools/video/video_lookup.h"

namespace harvel::tools {

// Where the page is read: the application's runtime, and the network
// settings of the engine's options.
struct DeclaredFetch {
    engine::Runtime& runtime;
    engine::DownloadOptions options;
};

struct DeclaredLookup {
    PageLookup lookup;
    // Present exactly when the answer came from the declared address; its
    // title is then the video's.
    std::optional<DeclaredVideo> declared;
};

// From a thread that is none of `fetch.runtime`'s. The declared address is
// refused, besides declared_video_of_page's checks, when the page is public
// and the address's name resolves to a private one through the tools' DNS.
// HLS formats without a size are sized from their media playlist
// (manifest/hls_sizes.h).
std::expected<DeclaredLookup, ProcError> lookup_declared_video(
    const std::filesystem::path& ytdlp, std::string_view page, const PageContext& context,
    const DeclaredFetch& fetch, const ToolSettings& settings, const std::filesystem::path& folder);

}  // namespace harvel::tools
