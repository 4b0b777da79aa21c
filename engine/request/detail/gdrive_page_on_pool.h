#pragma once
// parse_gdrive_page builds a whole HTML tree, which takes long on a deeply
// nested page; it runs on a small pool of its own so that no runtime worker
// (and no other download on it) waits for it.

#include <asio/awaitable.hpp>

#include "engine/request/response_body.h"
#include "engine/url.h"
#include "engine/web/gdrive_page.h"

namespace harvel::engine::detail {

// parse_gdrive_page of the page, off the runtime; an address that is not a
// Drive address is answered at once.
asio::awaitable<GdrivePage> parse_gdrive_page_on_pool(Url final_url, Chunk page);

}  // namespace harvel::engine::detail
