#pragma once
// The video a page declares about itself (its JSON-LD VideoObject, its
// open-graph video or its player card), as the declared look-up may ask
// yt-dlp about it instead of the page: checked so that the page cannot name
// itself, reach this computer or a private network from the internet, or
// hand yt-dlp an address it could misread.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/headers.h"
#include "engine/web/page_media.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/video/video_lookup.h"

namespace harvel::tools {

inline constexpr std::size_t max_declared_address = 4096;  // bytes
inline constexpr std::size_t max_declared_title = 300;     // Unicode scalar values
// yt-dlp's refusal of an address it has no extractor for (case counts).
inline constexpr std::string_view unsupported_url_phrase = "Unsupported URL";

struct DeclaredVideo {
    std::string url;                   // http or https, at most 4096 bytes, no CR, LF or NUL
    std::string page;                  // the page address as parsed, fragment included
    std::optional<std::string> title;  // cleaned and cut; never blank
    bool operator==(const DeclaredVideo&) const = default;
};

// An "Unsupported URL" refusal, or a video found by the generic extractor
// (its warning line, or an "extractor_key" of "generic" in any case).
bool wants_declared_lookup(const std::expected<PageLookup, ProcError>& answer);

// A Vimeo page ("vimeo.com/123", "vimeo.com/123/abcdef") as its player
// address; any other address unchanged.
engine::WhatwgUrl vimeo_player_address(engine::WhatwgUrl url);

// The candidate pick_declared_candidate takes from the scan, or nothing
// when it fails a check.
std::optional<DeclaredVideo> declared_video_of_page(const engine::web::PageMedia& scan,
                                                    const engine::WhatwgUrl& page);

// yt-dlp's context for the declared video: the page as referrer, the
// browser's cookies and agent kept, no Origin and no Cookie header.
PageContext declared_video_context(const DeclaredVideo& video, const PageContext& first);

// The page fetch's Referer and Cookie, each only when sendable.
engine::HeaderMap declared_page_headers(const PageContext& context);

// The first `count` Unicode scalar values of a UTF-8 text.
std::string first_scalars(const std::string& text, std::size_t count);

}  // namespace harvel::tools
