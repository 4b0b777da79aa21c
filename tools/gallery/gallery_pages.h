#pragma once
// Gallery, album, post and profile pages of well-known image sites told by
// their address alone, so an added address goes to gallery-dl without
// asking any server.

#include <string_view>

#include "engine/url.h"

namespace harvel::tools {

// gallery-dl's own prefix that hands any page to its generic extractor,
// which saves the images the page links to.
inline constexpr std::string_view generic_gallery_prefix = "generic:";

// The web address of a gallery address: a "generic:" one without its prefix.
std::string_view gallery_web_address(std::string_view address);

// Never a link to an image file itself, whatever the site.
bool looks_like_gallery_page(const engine::Url& url);

}  // namespace harvel::tools
