#pragma once
// The plain HTTP client of a download, with the download's server record
// attached: every answer's connection facts reach the record, which keeps
// the fastest connection set-up. Copies share the client and the record.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/client.h"
#include "engine/http/response.h"
#include "engine/server/server_info.h"

namespace harvel::engine {

class PlainClient {
public:
    PlainClient(HttpClient client, std::shared_ptr<ServerInfo> server);

    // As HttpClient::send and send_once, noting the answer's connection in
    // the record. Build the request in a statement of its own (g++ 12).
    asio::awaitable<std::expected<Response, ClientError>> send(Request request,
                                                               CancellationToken cancel);
    asio::awaitable<std::expected<Response, ClientError>> send_once(Request request,
                                                                    CancellationToken cancel);

    const HttpClient& http() const { return client_; }
    const ClientSettings& settings() const { return client_.settings(); }
    const std::shared_ptr<ServerInfo>& server() const { return server_; }

private:
    HttpClient client_;
    std::shared_ptr<ServerInfo> server_;
};

// The set-up time of the connection an answer came over: up to the end of
// the TLS handshake when there was one, else the TCP connect (to the proxy
// when proxied). A pooled connection set nothing up and notes nothing. The
// transport starts these clocks after it has looked the names up, so the
// program's own look-ups are already left out.
void note_connection(ServerInfo& server, const ConnectionFacts& connection);

}  // namespace harvel::engine
