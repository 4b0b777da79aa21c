/*
 * Maps an address to a known site through a fixed table, and splits paths for the rules that
 * follow. site_of trims one leading label from the host, then tries the exact rows before the
 * sub-domain rows. Nothing is copied while matching or splitting: both work on views of the
 * caller's text.
 */
#include "tools/site_hosts.h"

#include <array>

namespace harvel::tools {
namespace {

struct HostRow {
    std::string_view host;
    Site site;
    bool sub_domains = false;  // the row is for "*.host", not for host itself
};

// Taken from the sites' public addresses.
constexpr std::array host_rows{
    HostRow{"youtube.com", Site::YouTube},
    HostRow{"music.youtube.com", Site::YouTube},
    HostRow{"youtube-nocookie.com", Site::YouTube},
    HostRow{"youtu.be", Site::YouTubeShort},
    HostRow{"facebook.com", Site::Facebook},
    HostRow{"fb.watch", Site::FacebookShort},
    HostRow{"x.com", Site::X},
    HostRow{"twitter.com", Site::X},
    HostRow{"vimeo.com", Site::Vimeo},
    HostRow{"player.vimeo.com", Site::VimeoPlayer},
    HostRow{"twitch.tv", Site::Twitch},
    HostRow{"clips.twitch.tv", Site::TwitchClips},
    HostRow{"reddit.com", Site::Reddit},
    HostRow{"old.reddit.com", Site::Reddit},
    HostRow{"v.redd.it", Site::RedditVideo},
    HostRow{"tiktok.com", Site::TikTok},
    HostRow{"rumble.com", Site::Rumble},
    HostRow{"bilibili.com", Site::Bilibili},
    HostRow{"instagram.com", Site::Instagram},
    HostRow{"soundcloud.com", Site::SoundCloud},
    HostRow{"dailymotion.com", Site::Dailymotion},
    HostRow{"dai.ly", Site::DailymotionShort},
    HostRow{dailymotion_player_host, Site::DailymotionPlayer},
    HostRow{"flickr.com", Site::Flickr},
    HostRow{"deviantart.com", Site::DeviantArt},
    HostRow{"deviantart.com", Site::DeviantArtMember, true},
    HostRow{"artstation.com", Site::ArtStation},
    HostRow{"commons.wikimedia.org", Site::Commons},
    HostRow{"imgur.com", Site::Imgur},
    HostRow{"pixiv.net", Site::Pixiv},
    HostRow{"gelbooru.com", Site::Gelbooru},
    HostRow{"pinterest.com", Site::Pinterest},
    HostRow{"danbooru.donmai.us", Site::Danbooru},
    HostRow{"safebooru.org", Site::Danbooru},
    HostRow{"tumblr.com", Site::TumblrBlog, true},
    HostRow{"bsky.app", Site::Bluesky},
};

bool is_sub_domain(std::string_view host, std::string_view domain) {
    // Asks for at least one character before the dot. For tumblr.com, a.tumblr.com passes;
    // mytumblr.com has y where the dot should be, and .tumblr.com is too short.
    return host.size() > domain.size() + 1 && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::optional<Site> site_of(const engine::Url& url, bool mobile_too) {
    if ((url.scheme() != "http" && url.scheme() != "https") || url.host().empty()) return std::nullopt;
    std::string_view host = url.host();  // already lower case
    if (host.starts_with("www.")) {
        host.remove_prefix(4);
    } else if (mobile_too && host.starts_with("m.")) {
        host.remove_prefix(2);
    }
    for (const HostRow& row : host_rows) {
        if (!row.sub_domains && host == row.host) return row.site;
    }
    for (const HostRow& row : host_rows) {
        if (row.sub_domains && is_sub_domain(host, row.host)) return row.site;
    }
    return std::nullopt;
}

// The pieces are views into `path`, so its text must outlive them. For /r//videos/ a slash at
// position 0 adds nothing, which leaves r and videos.
std::vector<std::string_view> path_segments(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        if (slash != 0) segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

std::string dailymotion_page(std::string_view video_id) {
    // The id is inserted as given, without escaping.
    return "https://www.dailymotion.com/video/" + std::string(video_id);
}

}  // namespace harvel::tools
