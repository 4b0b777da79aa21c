#pragma once
// A Vimeo CDN playlist document (the JSON a player page fetches) turned
// into an info document in yt-dlp's shape, which yt-dlp then downloads
// from with --load-info-json. Only unprotected MP4 streams whose segments
// stay on the playlist's own https origin are taken; anything else gives
// nothing.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::tools::vimeo {

inline constexpr std::string_view cdn_domain = "vimeocdn.com";

// An https address on the CDN domain (or below it) whose last path segment
// is "master.json" or "playlist.json".
bool is_vimeo_playlist_url(std::string_view address, std::string_view domain = cdn_domain);

// `playlist` is the address the document was finally read from.
std::optional<nlohmann::json> vimeo_playlist_info(std::string_view document, const engine::WhatwgUrl& playlist);

}  // namespace harvel::tools::vimeo
