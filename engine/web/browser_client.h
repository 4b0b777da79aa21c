#pragma once
// The browser-like client: the engine's HTTP client with a browser's
// profile (its headers in their order, its TLS offer, HTTP/2 where the
// server offers it), for sites whose bot check turns the plain client away.
// It follows no redirect itself, keeps no cookies and decodes the bodies it
// asks compressed, as a browser does. It is built with the plain client's
// resolver, proxy and adapter rules.

#include <asio/awaitable.hpp>
#include <expected>
#include <optional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "engine/http/headers.h"
#include "engine/http/request.h"
#include "engine/http/response.h"
#include "engine/request/download_client.h"
#include "engine/url.h"

namespace harvel::engine {

struct BuiltBrowserClient {
    HttpClient client;
    // The client was left unbound because `url` is on this computer while
    // the options bind an adapter (no proxy on this computer in between):
    // a later request that leaves this computer would not go through it.
    bool unbound_start = false;
};

// For requests of one download, presenting `user_agent` (empty: none).
// Fails as the plain client's build does: a Route error when the binding
// refuses the address or the proxy (a missing adapter always), else the
// client's error. `asked`: the proxy script's answer for `url`, as for
// `client_base`.
std::expected<BuiltBrowserClient, DownloadError> build_browser_client(
    const DownloadOptions& options, const Url& url, std::string user_agent,
    const std::optional<ScriptAnswer>& asked = std::nullopt);

// A GET for `url` with `headers`, `user_agent` (unless empty) replacing any
// agent in them.
Request browser_request(const Url& url, HeaderMap headers, const std::string& user_agent);

// Sends one request, no redirect followed: the answer once its head has
// arrived; Cancelled when `cancel` ended the wait; else the client's failure
// through DownloadError::from_browser_error. Build the request in a
// statement of its own (g++ 12, see client.h).
asio::awaitable<std::expected<Response, DownloadError>> send_browser_request(
    HttpClient client, Request request, CancellationToken cancel);

}  // namespace harvel::engine
