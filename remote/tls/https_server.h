#pragma once
// One HTTPS server on one bound address: its accept loop takes a place
// among the socket's connections before each accept, and each connection
// is served on a thread of its own, TLS with the remote's routes or plain
// HTTP with a redirect or a refusal, held to the connection limits.

#include <openssl/ssl.h>

#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "remote/http/server_state.h"

namespace harvel::remote {

struct BindFailure {
    bool in_use = false;  // EADDRINUSE
    std::string text;
};

class HttpsServer {
public:
    // Told, on the server's thread, when serving ended on its own.
    using Ended = std::function<void(const std::string& why)>;

    // Binds and starts the accept loop on a thread of its own.
    static std::expected<std::shared_ptr<HttpsServer>, BindFailure> run_server(
        const asio::ip::address& address, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
        std::shared_ptr<const ServerState> state, Ended ended);
    // Shuts the connections still open down and waits for them.
    ~HttpsServer();

    const asio::ip::tcp::endpoint& local() const { return local_; }
    // Closes the listening socket before it returns, so the port is free;
    // connections already accepted are served on until they end.
    void stop();
    // After stop(): whether every connection it accepted has ended.
    bool idle() const;

    class Impl;

private:
    HttpsServer() = default;
    std::shared_ptr<Impl> impl_;
    asio::ip::tcp::endpoint local_;
};

}  // namespace harvel::remote
