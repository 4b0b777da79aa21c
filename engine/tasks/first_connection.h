#pragma once
// The first stage of a fresh HTTP download: the server's first answer, from
// which size, range support, name and destination are decided. It goes on
// with the answer the file's information window already got when that is
// fresh and fits, asks the options' link resolver, sends the first request
// with retries, and when the server refuses it tries once at the address
// where the browser's own download ended and once through the browser-like
// client. Every decision goes to the download's log.

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/request/first_answer.h"
#include "engine/request/prefetched_answer.h"
#include "engine/url.h"

namespace harvel::engine {

// `options` are the task's own and are changed in place: the 403 agent
// switch stays for the rest of the download, and after an answer at the
// browser's address the options as they were before the first request
// (with that request's agent switch) replace them. `options` must outlive
// the call.
asio::awaitable<std::expected<FirstAnswer, DownloadError>> first_connection(
    DownloadRequest request, DownloadOptions& options, std::optional<PrefetchedAnswer> prefetched,
    std::shared_ptr<DownloadShared> shared, CancellationToken cancel);

// Whether the download is expected to be a file rather than a web page,
// from the browser's report and the destination's name (else the address's).
bool file_expected_for(const DownloadRequest& request, const DownloadOptions& options);

// A prefetched answer stands for the first request only for the very
// address text it was asked for, while it is under 900 s old, and unless it
// is a web page without Content-Disposition where a file is expected.
bool prefetched_fits(const PrefetchedAnswer& answer, const Url& address, bool file_expected,
                     std::chrono::steady_clock::time_point now);

}  // namespace harvel::engine
