#pragma once
// The size of a file yt-dlp read as a plain media file without saying how
// big it is, asked of its server by the engine's link probe, from a look-up
// thread that waits for it on the runtime.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/async/runtime.h"
#include "tools/proc/page_cookies.h"

namespace harvel::app::media {

// The context's Referer, Origin and Cookie header go with the question,
// each only when it is a valid header value; its user agent replaces the
// automatic one. None when the address does not parse, the question fails
// or the server names no size. From a thread that is none of `runtime`'s.
std::optional<std::uint64_t> probe_direct_size(engine::Runtime& runtime, std::string_view address,
                                               const tools::PageContext& context);

}  // namespace harvel::app::media
