#pragma once
// Recognising a site's bot check: an answer that only a real browser gets
// past, so the download asks again through the browser-like client.

#include <cstdint>

#include "engine/http/headers.h"

namespace harvel::engine {

// A 403 whose cf-mitigated is "challenge", or a 403 web page from
// AkamaiGHost.
bool is_bot_check(std::uint16_t status, const HeaderList& headers);

}  // namespace harvel::engine
