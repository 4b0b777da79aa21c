#pragma once
// Which content-delivery network served an answer, from its headers.

#include <optional>
#include <string_view>

#include "engine/http/headers.h"

namespace harvel::engine {

// "Cloudflare", "Amazon CloudFront", "Fastly", "Akamai", "Azure Front Door",
// "Google" or "Bunny CDN"; none when no sign of one is present. The tests
// run in a fixed order and the first that holds decides, since proxies in
// front of one another leave several networks' headers in one answer.
std::optional<std::string_view> recognise_cdn(const HeaderList& headers);

}  // namespace harvel::engine
