#pragma once
// A new final address for a download whose address stopped working: the
// original address is asked again, one connection at a time, and the
// connections that waited meanwhile take over its result.

#include <asio/awaitable.hpp>
#include <cstdint>

#include "engine/request/download_context.h"

namespace harvel::engine {

// True when the current request changed since `generation` (by this call or
// another connection's) so the next job should use it.
asio::awaitable<bool> refresh_address(DownloadContext& context, std::uint64_t generation);

}  // namespace harvel::engine
