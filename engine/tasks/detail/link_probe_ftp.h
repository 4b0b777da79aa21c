#pragma once
// The link probe of an FTP address: log in at the first address of the
// host that lets us, and ask the file's size.

#include <asio/awaitable.hpp>
#include <expected>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/tasks/link_probe.h"
#include "engine/url.h"

namespace harvel::engine::detail {

asio::awaitable<std::expected<LinkAnswer, DownloadError>> probe_ftp(Url address, HeaderMap headers,
                                                                    const DownloadOptions& options,
                                                                    CancellationToken cancel);

}  // namespace harvel::engine::detail
