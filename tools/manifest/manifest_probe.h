#pragma once
// An address that is itself an HLS master playlist, read without yt-dlp:
// the master, its first stream's media list, and the summary the look-up
// shows. Only an address written exactly as the parser writes it back
// qualifies, so that what is fetched is what was asked for.

#include <asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/download.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/video_details.h"

namespace harvel::tools::manifest {

inline constexpr std::chrono::seconds probe_limit{5};

// The parsed address when the text qualifies for the probe, before any
// request is made.
std::optional<engine::WhatwgUrl> manifest_address(std::string_view address);

// No time limit of its own.
asio::awaitable<std::optional<VideoDetails>> fetch_manifest(std::string address, PageContext page,
                                                            engine::DownloadOptions options,
                                                            engine::CancellationToken cancel);
// `fetch_manifest` bounded by `probe_limit`.
asio::awaitable<std::optional<VideoDetails>> probe_manifest(std::string address, PageContext page,
                                                            engine::DownloadOptions options);

}  // namespace harvel::tools::manifest
