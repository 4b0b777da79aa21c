#pragma once
// The known video and image sites by host name, one table that both page
// recognisers read, and the parts of an address their rules look at.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/url.h"

namespace harvel::tools {

enum class Site {
    YouTube,
    YouTubeShort,
    Facebook,
    FacebookShort,
    X,
    Vimeo,
    VimeoPlayer,
    Twitch,
    TwitchClips,
    Reddit,
    RedditVideo,
    TikTok,
    Rumble,
    Bilibili,
    Instagram,
    SoundCloud,
    Dailymotion,
    DailymotionShort,
    DailymotionPlayer,
    Flickr,
    DeviantArt,
    DeviantArtMember,
    ArtStation,
    Commons,
    Imgur,
    Pixiv,
    Gelbooru,
    Pinterest,
    Danbooru,
    TumblrBlog,
    Bluesky,
};

// The site of an http or https address, by its host in lower case with
// one "www." removed or, when `mobile_too` and there was none, one "m.".
// A row that names a domain for its sub-domains matches any host ending
// in "." and that domain.
std::optional<Site> site_of(const engine::Url& url, bool mobile_too);

// The path's non-empty pieces between "/", as the address holds them.
std::vector<std::string_view> path_segments(std::string_view path);

// Dailymotion's player host and its page address for a video id.
inline constexpr std::string_view dailymotion_player_host = "geo.dailymotion.com";
std::string dailymotion_page(std::string_view video_id);

}  // namespace harvel::tools
