// Video and gallery pages of known sites told by their address alone, and
// the Dailymotion player made its page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/url.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/video/video_pages.h"

namespace harvel::tools {
namespace {

// Checks page recognition by address alone, with no network access. Two tables pair an address
// with the expected answer, and one loop per table parses each address through url() and hands it
// to the video or the gallery check. The failing address is printed with a mismatch, and the loop
// goes on to the next row. The Dailymotion test stands apart: it passes plain text in and compares
// plain text out, so it can also cover text that is no address.
struct Case {
    const char* address;
    bool page;
};

// A parse failure is recorded here and a stand-by address is returned, so one bad row fails the
// test without ending the loop. EXPECT is needed because googletest's ASSERT macros return without
// a value, which a function returning a Url cannot do. The stand-by address is dereferenced
// unchecked and therefore has to stay parseable.
engine::Url url(const char* text) {
    auto parsed = engine::Url::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : *engine::Url::parse("http://invalid.example/");
}

// Each host of the video table with an address it takes and one it does not.
const std::vector<Case> video_cases{
    {"https://www.youtube.com/watch?v=aqz-KE-bpKQ", true},
    {"https://www.youtube.com/watch?v=", false},
    {"https://www.youtube.com/watch/?v=aqz-KE-bpKQ", false},
    {"https://www.youtube.com/playlist?list=PL590L5WQmH8fJ54F369BLDSqIwcs-TCfs", true},
    {"https://www.youtube.com/playlist", false},
    {"https://www.youtube.com/shorts/Mo8HUqTbuJM", true},
    {"https://youtube.com/live/9Auq9mYxFEE", true},
    {"https://www.youtube.com/embed", false},
    {"https://www.youtube.com/@channel", false},
    {"https://m.youtube.com/watch?v=aqz-KE-bpKQ", true},
    {"https://www.m.youtube.com/watch?v=aqz-KE-bpKQ", false},
    {"https://gaming.youtube.com/watch?v=aqz-KE-bpKQ", false},
    {"https://music.youtube.com/watch?v=aqz-KE-bpKQ&list=RD", true},
    {"https://music.youtube.com/library", false},
    {"https://www.youtube-nocookie.com/embed/aqz-KE-bpKQ", true},
    {"https://www.youtube-nocookie.com/", false},
    {"https://youtu.be/aqz-KE-bpKQ?t=10", true},
    {"https://youtu.be/", false},
    {"https://www.facebook.com/watch/?v=1234567890", true},
    {"https://www.facebook.com/watch?v=1234567890", true},
    {"https://www.facebook.com/watch/", false},
    {"https://www.facebook.com/somepage/videos/1234567890/", true},
    {"https://m.facebook.com/reel/1234567890", true},
    {"https://www.facebook.com/somepage/posts/1", false},
    {"https://fb.watch/abcDEF12/", true},
    {"https://fb.watch/a/b", false},
    {"https://x.com/user/status/1790000000000000000", true},
    {"https://x.com/user/likes/1", false},
    {"https://twitter.com/user/status/1790000000000000000/video/1", true},
    {"https://twitter.com/user/status", false},
    {"https://vimeo.com/76979871", true},
    {"https://vimeo.com/channels/staffpicks/76979871", true},
    {"https://vimeo.com/channels/staffpicks", false},
    {"https://player.vimeo.com/video/76979871?h=8272103f6e", true},
    {"https://player.vimeo.com/76979871", false},
    {"https://www.twitch.tv/streamer/clip/FunnyClipSlug", true},
    {"https://www.twitch.tv/videos/2000000000", true},
    {"https://www.twitch.tv/streamer", false},
    {"https://clips.twitch.tv/FunnyClipSlug", true},
    {"https://clips.twitch.tv/embed/x", false},
    {"https://www.reddit.com/r/videos/comments/abc123/a_title/", true},
    {"https://www.reddit.com/r/videos/top/abc123/", false},
    {"https://old.reddit.com/r/videos/comments/abc123/a_title/", true},
    {"https://old.reddit.com/r/videos/", false},
    {"https://v.redd.it/abcdef123456", true},
    {"https://v.redd.it/abcdef123456/DASH_720.mp4", false},
    {"https://www.tiktok.com/@user/video/7300000000000000000", true},
    {"https://www.tiktok.com/@user", false},
    {"https://rumble.com/v4abcd-a-title.html", true},
    {"https://rumble.com/videos", false},
    {"https://rumble.com/c/channel", false},
    {"https://www.bilibili.com/video/BV1xx411c7mD/", true},
    {"https://www.bilibili.com/anime/", false},
    {"https://www.instagram.com/p/Cabc123/", true},
    {"https://www.instagram.com/reels/Cabc123/", true},
    {"https://www.instagram.com/reels/", false},
    {"https://soundcloud.com/artist/track-name", true},
    {"https://soundcloud.com/artist", false},
    {"https://www.dailymotion.com/video/x8abcde", true},
    {"https://www.dailymotion.com/user/x", false},
    {"https://dai.ly/x8abcde", true},
    {"https://dai.ly/", false},
    {"https://geo.dailymotion.com/player/xabc.html?video=x8abcde", true},
    {"https://geo.dailymotion.com/player/xabc.html", false},
    {"ftp://www.youtube.com/watch?v=aqz-KE-bpKQ", false},
    {"https://example.com/watch?v=aqz-KE-bpKQ", false},
    {"https://www.flickr.com/photos/someone/albums/1", false},
};

// Each host of the gallery table likewise.
const std::vector<Case> gallery_cases{
    {"https://www.flickr.com/photos/someone/albums/72157600000000000", true},
    {"https://www.flickr.com/explore", false},
    {"https://www.deviantart.com/artist/gallery/12345/folder", true},
    {"https://www.deviantart.com/artist/art/painting-12345", false},
    {"https://artist.deviantart.com/", true},
    {"https://artist.deviantart.com/gallery/anything/else", true},
    {"https://artist.deviantart.com/art/Piece.JPG", false},
    {"https://www.artstation.com/artist", true},
    {"https://www.artstation.com/artwork/Ab1Cd2", true},
    {"https://www.artstation.com/artist/albums/1", false},
    {"https://commons.wikimedia.org/wiki/Category:Sunsets", true},
    {"https://commons.wikimedia.org/wiki/File:Sunset.jpg", false},
    {"https://imgur.com/gallery/AbCdEfG", true},
    {"https://imgur.com/a/AbCdEfG", true},
    {"https://imgur.com/AbCdEfG", false},
    {"https://i.imgur.com/AbCdEfG.PNG", false},
    {"https://www.pixiv.net/en/artworks/100000000", true},
    {"https://www.pixiv.net/users/12345/illustrations", true},
    {"https://www.pixiv.net/artworks/100000000", true},
    {"https://www.pixiv.net/artworks/100000000/x", false},
    {"https://www.pixiv.net/ranking.php", false},
    {"https://gelbooru.com/index.php?page=post&s=list&tags=cat", true},
    {"https://gelbooru.com/index.php?page=post&s=list&tags=", false},
    {"https://www.pinterest.com/someone/boardname/", true},
    {"https://www.pinterest.com/pin/1/2/", false},
    {"https://danbooru.donmai.us/posts?tags=cat+ears", true},
    {"https://danbooru.donmai.us/posts?tags=", false},
    {"https://danbooru.donmai.us/posts", false},
    {"https://safebooru.org/posts?tags=cat", true},
    {"https://safebooru.org/posts/1?tags=cat", false},
    {"https://someblog.tumblr.com/post/1234/a-post", true},
    {"https://someblog.tumblr.com/image.Gif", false},
    {"https://www.tumblr.com/someblog", false},
    {"https://bsky.app/profile/someone.bsky.social", true},
    {"https://bsky.app/search", false},
    {"ftp://www.flickr.com/photos/someone/albums/1", false},
    {"https://www.youtube.com/watch?v=aqz-KE-bpKQ", false},
};

TEST(SitePages, VideoPages) {
    for (const auto& c : video_cases) EXPECT_EQ(looks_like_video_page(url(c.address)), c.page) << c.address;
}

// Artist and blog subdomains are matched by pattern, so addresses ending in an image name have to
// be told apart from pages: "Piece.JPG" and "image.Gif" are expected to be refused, whatever the
// case of the ending. The booru sites need a "tags" value that is not empty, so "tags=cat" passes
// while "tags=" and a bare "/posts" do not. Pixiv takes an artwork with or without "/en", but not
// with a further path part. The YouTube row keeps a video page from counting as a gallery.
TEST(SitePages, GalleryPages) {
    for (const auto& c : gallery_cases) EXPECT_EQ(looks_like_gallery_page(url(c.address)), c.page) << c.address;
}

TEST(SitePages, DailymotionPlayerBecomesItsPage) {
    struct Player {
        const char* text;
        const char* page;
    };
    // A player address is rewritten only when host, path and id all fit; otherwise the text comes
    // back unchanged. The host is compared without regard to case, the path with it:
    // "GEO.Dailymotion.com/player" is converted, "/Player" is not. The "video" parameter may
    // follow others, as after "mute=1", and its id keeps its case, so x8ABC9 stays x8ABC9. An id
    // with "-" or "_" is left alone, as is a player without an id.
    const std::vector<Player> cases{
        {"https://geo.dailymotion.com/player/xabc.html?video=x8abcde", "https://www.dailymotion.com/video/x8abcde"},
        {"https://GEO.Dailymotion.com/player?mute=1&video=x8ABC9", "https://www.dailymotion.com/video/x8ABC9"},
        {"https://geo.dailymotion.com/player/x.html?video=x8a-bc", "https://geo.dailymotion.com/player/x.html?video=x8a-bc"},
        {"https://geo.dailymotion.com/player/x.html?video=x8a_bc", "https://geo.dailymotion.com/player/x.html?video=x8a_bc"},
        {"https://geo.dailymotion.com/player/x.html", "https://geo.dailymotion.com/player/x.html"},
        {"https://geo.dailymotion.com/Player/x.html?video=x8", "https://geo.dailymotion.com/Player/x.html?video=x8"},
        {"https://www.dailymotion.com/player?video=x8", "https://www.dailymotion.com/player?video=x8"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(player_url_to_page(c.text), c.page) << c.text;
}

}  // namespace
}  // namespace harvel::tools
