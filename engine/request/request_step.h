#pragma once
// One request's road to the file. The client follows ordinary redirects; the
// step follows what it leaves over (a 3xx between Google Drive hosts) and
// what pages ask for (a Refresh header, a meta refresh, a Drive download
// address or confirmation form), carries the cookies those hops need, tells
// the file from a web page, and turns unusable answers into DownloadError.
// It never retries, logs nothing and touches no shared state.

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
#include "engine/url.h"

namespace harvel::engine {

struct RequestOutcome {
    Response response;  // status 200 or 206, body unread
    // The request headers as the step left them: credentials dropped at every
    // change of host, port or scheme, cookies added where the step carried
    // them. Every later request of the download sends these.
    HeaderMap headers;
    std::chrono::nanoseconds elapsed{0};  // last request sent to its head received
};

// With a body the request is a POST, returned as the server answers it
// (statuses aside): no redirect, site handler or page analysis. Every wait
// races `cancel`, which ends the step with Cancelled. `client` shares its
// pool with the caller's copies.
asio::awaitable<std::expected<RequestOutcome, DownloadError>> request_step(
    HttpClient client, CancellationToken cancel, Url url, HeaderMap headers,
    std::optional<std::vector<std::uint8_t>> body, bool automatic_agent, bool file_expected);

}  // namespace harvel::engine
