/*
 * Tells from an address alone, with no request sent, whether it is a gallery page of a known image
 * site. The host picks the site, and the path's segments, or for some sites the query's tags,
 * decide the page. It also strips gallery-dl's generic prefix from an address.
 */
#include "tools/gallery/gallery_pages.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "i18n/text_pieces.h"
#include "tools/query_pairs.h"
#include "tools/site_hosts.h"

namespace harvel::tools {
namespace {

using Segments = std::vector<std::string_view>;

constexpr std::array<std::string_view, 10> image_extensions{".jpg", ".jpeg", ".png", ".gif", ".webp",
                                                            ".avif", ".bmp", ".tif", ".tiff", ".svg"};

bool is_image_file(const Segments& s) {
    // back() on an empty list is undefined, and an address without a path names no file.
    if (s.empty()) return false;
    const std::string last = i18n::ascii_lower(s.back());
    return std::ranges::any_of(image_extensions, [&](std::string_view ext) { return last.ends_with(ext); });
}

bool pixiv_page(const Segments& s) {
    const std::size_t count = s.size();
    if (count < 2) return false;
    // The third form allows one segment in front, such as a language: "en/users/12" matches
    // through its second segment, and "users/12" through its first.
    return s[0] == "users" || (count == 2 && s[0] == "artworks") ||
           (count >= 3 && (s[1] == "artworks" || s[1] == "users"));
}

// The segment counts keep a site's other pages out: an Imgur album is exactly "a/name", while a
// longer path under "a" is refused.
bool site_page(Site site, const engine::Url& url, const Segments& s) {
    const std::size_t count = s.size();
    switch (site) {
        case Site::Flickr: return count >= 2 && s[0] == "photos";
        case Site::DeviantArt: return count >= 2 && s[1] == "gallery";
        case Site::DeviantArtMember:
        case Site::TumblrBlog: return true;
        case Site::ArtStation: return count == 1 || (count == 2 && s[0] == "artwork");
        case Site::Commons: return count == 2 && s[0] == "wiki" && s[1].starts_with("Category:");
        case Site::Imgur: return count == 2 && (s[0] == "gallery" || s[0] == "a");
        case Site::Pixiv: return pixiv_page(s);
        case Site::Gelbooru: return query_has_tags(url);
        case Site::Pinterest: return count == 2;
        case Site::Danbooru: return count == 1 && s[0] == "posts" && query_has_tags(url);
        case Site::Bluesky: return count >= 2 && s[0] == "profile";
        default: return false;
    }
}

}  // namespace

bool looks_like_gallery_page(const engine::Url& url) {
    const auto site = site_of(url, false);
    if (!site) return false;
    const Segments segments = path_segments(url.path());
    // The image test comes first because some sites accept any path, and a picture's own address
    // there would otherwise pass as a gallery.
    return !is_image_file(segments) && site_page(*site, url, segments);
}

}  // namespace harvel::tools

namespace harvel::tools {

std::string_view gallery_web_address(std::string_view address) {
    // Only one prefix is removed; an address without it comes back unchanged, so callers needn't
    // test for it.
    if (address.starts_with(generic_gallery_prefix)) address.remove_prefix(generic_gallery_prefix.size());
    return address;
}

}  // namespace harvel::tools
