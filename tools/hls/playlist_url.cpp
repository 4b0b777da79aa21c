/*
 * Resolves the references in a playlist, and draws a title or an origin from the result. The exact
 * form adds one test ahead of the plain one, so both let through the same schemes.
 */
#include "tools/hls/playlist_url.h"

#include "engine/naming/unicode_text.h"
#include "tools/video/link_text.h"

namespace harvel::tools::hls {

std::optional<engine::WhatwgUrl> resolve_playlist_url(const engine::WhatwgUrl& base, std::string_view reference) {
    if (reference.empty()) return std::nullopt;
    auto url = engine::parse_whatwg_url(reference, base);
    // Tested on the result, as a reference may bring its own scheme in place of the base's.
    if (!url || (url->scheme != "http" && url->scheme != "https")) return std::nullopt;
    return url;
}

std::optional<engine::WhatwgUrl> resolve_exact_url(const engine::WhatwgUrl& base, std::string_view reference) {
    if (needs_url_escaping(reference)) return std::nullopt;
    return resolve_playlist_url(base, reference);
}

std::optional<std::string> url_title(const engine::WhatwgUrl& url) {
    std::string_view segment = url.opaque_path || url.path.empty() ? std::string_view() : url.path.back();
    // ".m3u8" and "..x" keep their dots: there is no name before them.
    if (const std::size_t dot = segment.rfind('.');
        dot != std::string_view::npos && segment.substr(0, dot).find_first_not_of('.') != std::string_view::npos)
        segment = segment.substr(0, dot);
    // Decoded after the extension is cut, so an escaped dot stays in the name: `a%2Em3u8` gives
    // "a.m3u8".
    std::string title = engine::percent_decode(segment);
    if (!engine::is_valid_utf8(title) || engine::trim_white_space(title).empty()) return std::nullopt;
    return title;
}

UrlOrigin url_origin(const engine::WhatwgUrl& url) {
    UrlOrigin origin{url.scheme, url.host, url.port};
    // A port written in the address is kept; this fills in an empty one only.
    if (!origin.port && url.scheme == "http") origin.port = 80;
    if (!origin.port && url.scheme == "https") origin.port = 443;
    return origin;
}

}  // namespace harvel::tools::hls
