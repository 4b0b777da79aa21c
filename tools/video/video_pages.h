#pragma once
// Video pages of well-known sites told by their address alone, so an added
// address goes to yt-dlp without asking any server.

#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::tools {

// A video, or a playlist of videos, on a known video site.
bool looks_like_video_page(const engine::Url& url);

// An embedded Dailymotion player address as the video's own page, which
// yt-dlp and the list's duplicate check know; any other text unchanged.
std::string player_url_to_page(std::string_view text);

}  // namespace harvel::tools
