#pragma once
// A fresh download of an "ftp", "ftps" or "ftpes" address: the first
// connection with retries, then the same destination, segments (or one
// stream when the server gives no size), checksum and final name as an
// HTTP download.

#include <asio/awaitable.hpp>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/download.h"

namespace harvel::engine {

// Returns once everything it started has ended; the claim is released on
// every path and a failed download keeps its part file.
asio::awaitable<TaskResult> run_ftp_download(DownloadRequest request, DownloadOptions options,
                                             std::shared_ptr<DownloadShared> shared,
                                             CancellationToken cancel);

// "Connected to {} ({}), size {}".
std::string ftp_connected_line(const Url& url, std::optional<std::uint64_t> size);

}  // namespace harvel::engine
