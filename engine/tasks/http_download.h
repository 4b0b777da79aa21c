#pragma once
// A fresh HTTP or HTTPS download from its first request to the finished,
// verified file: the first connection, the first answer and the
// destination, then segments (or one stream when the size is unknown), a
// single fall-back to one stream when the server turns out to serve no
// ranges, the checksum and the final name.

#include <asio/awaitable.hpp>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/request/prefetched_answer.h"

namespace harvel::engine {

// Returns only when everything it started has ended; the destination's
// claim is released on every path, and a failed download keeps its part
// file.
asio::awaitable<TaskResult> run_http_download(DownloadRequest request, DownloadOptions options,
                                              std::optional<PrefetchedAnswer> answer,
                                              std::shared_ptr<DownloadShared> shared,
                                              CancellationToken cancel);

}  // namespace harvel::engine
