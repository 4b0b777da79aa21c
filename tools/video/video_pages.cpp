/*
 * Judges from an address alone whether it points at a single video or a similar media page,
 * without asking the network. The host picks the site, and the site's own rule then tests the path
 * segments and, for some, a query value. Separately, an embedded Dailymotion player address is
 * turned into the address of its video page.
 */
#include "tools/video/video_pages.h"

#include <algorithm>
#include <initializer_list>

#include "i18n/text_pieces.h"
#include "tools/query_pairs.h"
#include "tools/site_hosts.h"

namespace harvel::tools {
namespace {

using Segments = std::vector<std::string_view>;

bool one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, text) != words.end();
}

bool all_digits(std::string_view text) {
    // all_of is true for an empty text, hence the test before it.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool youtube_page(const engine::Url& url, const Segments& s) {
    if (url.path() == "/watch") return query_has_value(url, "v");
    if (url.path() == "/playlist") return query_has_value(url, "list");
    // Two segments are required, so "/shorts/abc" passes and a bare "/shorts" does not.
    return s.size() >= 2 && one_of(s[0], {"v", "live", "embed", "shorts"});
}

bool facebook_page(const engine::Url& url, const Segments& s) {
    // Without a "v" value the address falls through to the segment test, where "/watch" fails for
    // having only one segment.
    if ((url.path() == "/watch" || url.path() == "/watch/") && query_has_value(url, "v")) return true;
    return s.size() >= 2 && (s[1] == "videos" || s[0] == "reel");
}

bool site_page(Site site, const engine::Url& url, const Segments& s) {
    const std::size_t count = s.size();
    switch (site) {
        case Site::YouTube: return youtube_page(url, s);
        case Site::Facebook: return facebook_page(url, s);
        case Site::YouTubeShort:
        case Site::FacebookShort:
        case Site::TwitchClips:
        case Site::RedditVideo:
        // These hosts put the id directly after the host, so exactly one segment is expected.
        case Site::DailymotionShort: return count == 1;
        // At least three, so "/name/status/123/photo/1" passes too.
        case Site::X: return count >= 3 && s[1] == "status";
        // The number may stand anywhere, as in "/channels/name/123456".
        case Site::Vimeo: return std::ranges::any_of(s, all_digits);
        case Site::VimeoPlayer:
        case Site::Bilibili:
        case Site::Dailymotion: return count >= 2 && s[0] == "video";
        case Site::Twitch: return (count == 3 && s[1] == "clip") || (count == 2 && s[0] == "videos");
        case Site::Reddit: return count >= 4 && s[0] == "r" && s[2] == "comments";
        case Site::TikTok: return count == 3 && s[1] == "video";
        // The hyphen tells a video such as "/v1abc-title.html" from a section such as "/videos".
        case Site::Rumble: return count >= 1 && s[0].starts_with('v') && s[0].find('-') != std::string_view::npos;
        case Site::Instagram: return count >= 2 && one_of(s[0], {"p", "tv", "reel", "reels"});
        // Exactly artist and track; "/artist/sets/name" has three segments and is not matched.
        case Site::SoundCloud: return count == 2;
        case Site::DailymotionPlayer: return count >= 1 && s[0] == "player" && query_has_value(url, "video");
        default: return false;
    }
}

}  // namespace

bool looks_like_video_page(const engine::Url& url) {
    const auto site = site_of(url, true);
    // An address of no known site stops here, before its path is split.
    return site && site_page(*site, url, path_segments(url.path()));
}

// Any text may be passed in: one that does not parse, has another host or path, or lacks a usable
// id comes back unchanged.
std::string player_url_to_page(std::string_view text) {
    const auto url = engine::Url::parse(text);
    if (!url || !i18n::equals_ignoring_ascii_case(url->host(), dailymotion_player_host) ||
        !url->path().starts_with("/player"))
        return std::string(text);
    const auto video = query_value(*url, "video");
    // Only ASCII letters and digits go on into the page address, so an id cannot add a slash or a
    // query to it; "video=x8abcd" yields the page of "x8abcd".
    if (!video || video->empty() || !std::ranges::all_of(*video, ascii_alnum)) return std::string(text);
    return dailymotion_page(*video);
}

}  // namespace harvel::tools
