#pragma once
// What the engine does after a failed attempt: ask again at once, wait, or
// ask through the browser-like client.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/error.h"
#include "engine/url.h"

namespace harvel::engine {

struct DownloadOptions;

// "http", "https", "ftp", "ftps" and "ftpes".
bool is_supported_url(const Url& url);
bool is_supported_scheme(std::string_view scheme);

// The server answered 403.
bool is_forbidden(const DownloadError& error);

// A bot check or a 412: the errors after which the first connection asks
// once more through the browser-like client.
bool needs_browser_retry(const DownloadError& error);

// The wait before attempt `attempt` (counted from 0) after `last` failed:
// the server's own wait when it gave one (at most 300 s), none for the first
// two attempts, else the options' retry_delay doubled per further attempt
// (at most 30 s).
std::optional<std::chrono::nanoseconds> retry_wait(const DownloadOptions& options,
                                                   std::uint32_t attempt,
                                                   const DownloadError& last);

}  // namespace harvel::engine
