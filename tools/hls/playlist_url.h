#pragma once
// The addresses a playlist names, read against the playlist's own address
// the way a browser reads links, and what the reader derives from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::tools::hls {

// The reference against the base; none for an empty reference, one that
// would need escaping (nothing is escaped on a guess), one that does not
// parse, or a result other than http or https.
std::optional<engine::WhatwgUrl> resolve_playlist_url(const engine::WhatwgUrl& base, std::string_view reference);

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
