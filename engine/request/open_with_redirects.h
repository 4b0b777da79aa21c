#pragma once
// Opening an address the way a download's first request does, for callers
// outside a download task (the link probe, the link grabber's page fetch):
// the request step, with the headers it ends with.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "engine/http/headers.h"
#include "engine/request/page_body.h"
#include "engine/url.h"

namespace harvel::engine {

struct OpenedAnswer {
    Response response;  // status 200 or 206, body unread; head.url is the final address
    HeaderMap headers;  // as the last request went out (see RequestOutcome)
    std::chrono::nanoseconds elapsed{0};  // last request sent to its head received
};

// See request_step: the same redirects, page follow-ups, cookies and errors.
// `expects_file` is false for a page fetch. Dropping the operation drops the
// request in flight.
asio::awaitable<std::expected<OpenedAnswer, DownloadError>> open_with_redirects(
    Url url, HeaderMap headers, HttpClient client, CancellationToken cancel,
    std::optional<std::vector<std::uint8_t>> post_body, bool agent_is_automatic, bool expects_file);

}  // namespace harvel::engine
