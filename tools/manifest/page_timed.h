#pragma once
// One page or small file read through the engine's page fetch (its
// redirects, cookies and refreshes), given up after a time limit.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/download.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/proc/page_cookies.h"

namespace harvel::tools::manifest {

inline constexpr std::chrono::seconds page_limit{20};
// More is cut, not refused.
inline constexpr std::size_t max_page_bytes = 2 * 1024 * 1024;

// The request's user agent, when it has one, replaces the options' even
// when it is empty. Nothing for an address that does not parse, a failed
// read, or a read that outlasts `limit`.
asio::awaitable<std::optional<FetchedText>> fetch_page_timed(std::string address, PageContext request,
                                                             engine::DownloadOptions options,
                                                             std::chrono::steady_clock::duration limit = page_limit);

}  // namespace harvel::tools::manifest
