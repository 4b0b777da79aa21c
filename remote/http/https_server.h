#pragma once
// One HTTPS server on one bound address, serving the remote's routes on a
// thread of its own with the remote's TLS configuration.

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

    static std::expected<std::shared_ptr<HttpsServer>, BindFailure> start(
        const asio::ip::address& address, std::uint16_t port, std::shared_ptr<SSL_CTX> tls,
        std::shared_ptr<const ServerState> state, Ended ended);
    ~HttpsServer();

    const asio::ip::tcp::endpoint& local() const { return local_; }
    // Closes the listening socket at once, so the port is free; the
    // server's thread is joined on a thread of its own.
    void stop();

    class Impl;

private:
    HttpsServer() = default;
    std::shared_ptr<Impl> impl_;
    asio::ip::tcp::endpoint local_;
};

}  // namespace harvel::remote
