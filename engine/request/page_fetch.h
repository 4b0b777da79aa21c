#pragma once
// One web page read for its links (the link grabber): a client of its own
// for the address, with a fresh cookie set and name cache, and the request
// step with a page expected rather than a file.

#include <asio/awaitable.hpp>
#include <expected>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/request/open_with_redirects.h"
#include "engine/request/plain_client.h"
#include "engine/url.h"

namespace harvel::engine {

// The options' proxy (a script is asked on its own threads), binding,
// roots and agent, as every client of a download starts from.
asio::awaitable<std::expected<PlainClient, DownloadError>> page_client(DownloadOptions options, Url url,
                                                                       CancellationToken cancel);

// The answer's head.url is the final address after redirects. `headers`
// go with the first request as a download's extra headers do.
asio::awaitable<std::expected<OpenedAnswer, DownloadError>> page_request(DownloadOptions options, Url url,
                                                                         PlainClient client,
                                                                         CancellationToken cancel,
                                                                         HeaderMap headers = {});

}  // namespace harvel::engine
