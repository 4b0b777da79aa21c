#pragma once
// The connection tests' clients on 127.0.0.1: a plain TCP client that can
// half-close or fall silent, and a TLS client that sends what it is told
// when it is told, both timing how long the server keeps them.

#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "remote/tls/connection_limits.h"

namespace harvel::remote::test {

// The limits the tests run with: a tenth of the real ones, or the real
// ones when HARVEL_REMOTE_FULL_LIMITS=1.
tls::ConnectionLimits test_limits();

using Clock = std::chrono::steady_clock;

class PlainClient {
public:
    explicit PlainClient(std::uint16_t port);
    ~PlainClient();
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    void send(std::string_view bytes);
    void half_close();
    // Everything until the server closes.
    std::string read_to_end();
    int socket() const { return socket_; }

private:
    int socket_ = -1;
};

// A TLS client that does not check the certificate: these tests are about
// the connection, not the certificate.
class TlsClient {
public:
    // Connects and completes the handshake; `handshaken()` tells whether it did.
    explicit TlsClient(std::uint16_t port);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    bool handshaken() const { return handshaken_; }
    bool send(std::string_view bytes);
    // One answer: its head and a body of its Content-Length; empty when
    // the connection ended first.
    std::string read_answer();
    // Blocks until the server ends the connection; true when it did
    // without sending anything more.
    bool wait_for_close();
    // Sends `bytes` one at a time, `gap` apart, until the server ends the
    // connection; true when it did so without sending anything.
    bool trickle(std::string_view bytes, std::chrono::milliseconds gap);

private:
    int socket_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    bool handshaken_ = false;
    std::string pending_;
};

// "GET path" for localhost with keep-alive.
std::string get_request(std::string_view path);

// How long `action` took.
template <typename Action>
Clock::duration timed(Action&& action) {
    const auto start = Clock::now();
    action();
    return Clock::now() - start;
}

}  // namespace harvel::remote::test
