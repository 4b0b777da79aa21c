#pragma once
// A page yt-dlp could not read, fetched through the engine's page fetch
// and scanned for the video it declares about itself.

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/runtime.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/web/page_media.h"

namespace harvel::tools::manifest {

struct DeclaredPage {
    std::string final_address;  // after every redirect and refresh
    engine::web::PageMedia media;  // empty for an answer that is no HTML page
};

// A page longer than web::max_scanned_page is scanned over its start only.
// `headers` (the page's Referer and Cookie) go with the request; `cancel`
// ends the request in flight.
asio::awaitable<std::expected<DeclaredPage, engine::DownloadError>> read_declared_page(
    std::string address, engine::HeaderMap headers, engine::DownloadOptions options,
    engine::CancellationToken cancel = {});

inline constexpr std::chrono::seconds declared_page_limit{30};

// From a thread outside `runtime`: the page read on it, or none once
// `limit` has passed (the request is then ended).
std::optional<std::expected<DeclaredPage, engine::DownloadError>> fetch_declared_page(
    engine::Runtime& runtime, std::string address, engine::HeaderMap headers, engine::DownloadOptions options,
    std::chrono::steady_clock::duration limit = declared_page_limit);

}  // namespace harvel::tools::manifest
