#pragma once
// A page yt-dlp could not read, fetched through the engine's page fetch
// and scanned for the video it declares about itself.

#include <asio/awaitable.hpp>
#include <expected>
#include <string>

#include "engine/download.h"
#include "engine/error.h"
#include "engine/web/page_media.h"

namespace harvel::tools::manifest {

struct DeclaredPage {
    std::string final_address;  // after every redirect and refresh
    engine::web::PageMedia media;  // empty for an answer that is no HTML page
};

// A page longer than web::max_scanned_page is scanned over its start only.
asio::awaitable<std::expected<DeclaredPage, engine::DownloadError>> read_declared_page(std::string address,
                                                                                     engine::DownloadOptions options);

}  // namespace harvel::tools::manifest
