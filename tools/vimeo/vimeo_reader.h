#pragma once
// A Vimeo player playlist read by the program itself, fetched with the
// page's headers and turned into yt-dlp's information JSON, every format
// carrying those headers so that the later downloads send what the
// browser sent. Blocks its thread on a one-thread runtime of its own.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/download.h"
#include "tools/proc/page_cookies.h"
#include "tools/vimeo/vimeo_playlist.h"

namespace harvel::tools::vimeo {

// Only the page's values that it holds, as they stand.
nlohmann::json page_headers(const PageContext& page);

// None for a fetch that fails or times out, a final address that is no
// player playlist or lies on another origin than the one asked for, and a
// document the converter turns down.
std::optional<std::string> read_vimeo_playlist(engine::DownloadOptions options, std::string address,
                                               PageContext page, std::string_view domain = cdn_domain);

}  // namespace harvel::tools::vimeo
