#pragma once
// Gallery, album, post and profile pages of well-known image sites told by
// their address alone, so an added address goes to gallery-dl without
// asking any server.

#include "engine/url.h"

namespace harvel::tools {

// Never a link to an image file itself, whatever the site.
bool looks_like_gallery_page(const engine::Url& url);

}  // namespace harvel::tools
