#pragma once
// Requests of a download that runs on the browser-like client. That client
// follows no redirect, so the download follows them here, carrying each
// answer's cookies to the same host and letting credentials go no further
// than the host, port and security they were given for.

#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <expected>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/http/request.h"
#include "engine/http/response.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/url.h"

namespace harvel::engine {

// The answer of a browser-like request with the headers the last request
// carried (what a later request to its final address may send).
struct BrowserAnswer {
    Response response;  // body unread; head.url is the final address
    HeaderMap headers;
};

// One request on the client, no redirect followed; Cancelled when `cancel`
// ended the wait, else the client's failure. Build the request in a
// statement of its own (g++ 12).
asio::awaitable<std::expected<Response, DownloadError>> await_browserlike_response(
    const BrowserClient& client, Request request, CancellationToken cancel);

// GET `url` and follow up to 20 redirects to an "http" or "https" address.
// Every address must pass the client's adapter binding, and a client left
// unbound for this computer may not leave it. A redirect without a usable
// Location is the answer.
asio::awaitable<std::expected<BrowserAnswer, DownloadError>> browserlike_request(
    BrowserClient client, Url url, HeaderMap headers, CancellationToken cancel);

// Where a 3xx answer of the browser-like client leads: its Location read
// as text against `base`, when that is an "http" or "https" address.
std::optional<Url> browser_redirect_target(const ResponseHead& head, const Url& base);

// The headers for the request after a redirect from `from` to `to`: the
// credentials only where strip_headers_on_redirect keeps them, and the
// answer's cookies added when `to` is on the same host (or both are Drive
// hosts on one port) unless the move leaves "https".
HeaderMap headers_after_redirect(const HeaderMap& headers, const HeaderList& answer,
                                 const Url& from, const Url& to);

// A download's first request on a browser-like client made for it: the
// client (built after the options' proxy script was asked about `url`),
// the checked answer, and the time from the request to its answer.
struct BrowserOpening {
    std::shared_ptr<BrowserClient> client;
    BrowserAnswer answer;
    std::chrono::nanoseconds elapsed{0};
};
asio::awaitable<std::expected<BrowserOpening, DownloadError>> open_on_browser_client(
    const DownloadOptions& options, Url url, HeaderMap headers, bool file_expected,
    CancellationToken cancel);

// Whether an answer of the browser-like client is the file: a 200 or 206
// that is no web page without Content-Disposition (when a file is expected
// or the final address is a file host's page); 429 and 503 are a busy
// server; any other status a bot check or that status.
std::expected<void, DownloadError> check_browser_answer(const ResponseHead& head,
                                                        bool file_expected);

}  // namespace harvel::engine
