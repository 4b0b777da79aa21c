#pragma once
// The engine's plain HTTP client: HTTP/1.1, and HTTP/2 over TLS, through
// libcurl on the transfer thread. It follows redirects itself, keeps no
// cookies, never resolves a name except through its NameResolver, and
// reaches each address directly or through the proxy its settings choose.
// Copies share one client (its pool, its pinned names, its roots).

#include <expected>
#include <memory>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/client_settings.h"
#include "engine/http/request.h"
#include "engine/http/response.h"

namespace harvel::engine {

namespace detail {
struct ClientCore;
}

class HttpClient {
  public:
    // Fails (Build) without a resolver, with an extra root that is no DER
    // certificate, or with a User-Agent that is no header value. A system
    // without roots fails only the https requests, with the missing-roots
    // text.
    static std::expected<HttpClient, ClientError> create(ClientSettings settings);

    // Sends the request and follows redirects as the policy says, until an
    // answer's head has arrived. A cancellation answers cancelled_error()
    // (curl_error.h) and ends the transfer at once. Build the request in a
    // statement of its own: g++ 12 mishandles an aggregate built inside a
    // co_await expression.
    asio::awaitable<std::expected<Response, ClientError>> send(Request request);
    asio::awaitable<std::expected<Response, ClientError>> send(Request request,
                                                               CancellationToken cancel);

    // One exchange, no redirect followed whatever the policy.
    asio::awaitable<std::expected<Response, ClientError>> send_once(Request request,
                                                                    CancellationToken cancel);

    const ClientSettings& settings() const;

  private:
    explicit HttpClient(std::shared_ptr<const detail::ClientCore> core);

    std::shared_ptr<const detail::ClientCore> core_;
};

}  // namespace harvel::engine
