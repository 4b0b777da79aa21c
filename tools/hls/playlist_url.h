#pragma once
// The addresses a playlist names, read against the playlist's own address
// the way a browser reads links, and what the reader derives from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::tools::hls {

// The reference against the base, by the URL Standard (which escapes what
// it must); none for an empty reference, one that does not parse, or a
// result other than http or https.
std::optional<engine::WhatwgUrl> resolve_playlist_url(const engine::WhatwgUrl& base, std::string_view reference);

// The same, but none as well for a reference that would need escaping:
// where the program stands in for yt-dlp (a master's streams, the
// redirects of its fetch), nothing is escaped on a guess.
std::optional<engine::WhatwgUrl> resolve_exact_url(const engine::WhatwgUrl& base, std::string_view reference);

// The last path segment without its extension, percent-decoded; none when
// that is not UTF-8 or is blank.
std::optional<std::string> url_title(const engine::WhatwgUrl& url);

struct UrlOrigin {
    std::string scheme;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;  // http's 80 and https's 443 filled in
    bool operator==(const UrlOrigin&) const = default;
};
UrlOrigin url_origin(const engine::WhatwgUrl& url);

}  // namespace harvel::tools::hls
