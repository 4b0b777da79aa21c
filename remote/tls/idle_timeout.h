#pragma once
// A served TLS connection as cpp-httplib's stream. A read or a write waits
// at most the idle limit from the last one that completed; a request's
// head must also be complete within its limit of the request's first
// byte, and its body within its limit of the head's end. A wait past a
// limit fails the operation, and the server then closes the connection.

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <string_view>

#include "remote/tls/connection_limits.h"

namespace harvel::remote::tls {

inline constexpr std::string_view idle_text = "the connection was idle too long";

class IdleTimeout final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `ssl` is handshaken on the non-blocking `socket`; neither is owned.
    IdleTimeout(SSL* ssl, int socket, const ConnectionLimits& limits);

    // The next read waits for a new request's first byte.
    void expect_request();
    // The head has been read; what follows is its body.
    void head_read();
    // Why an operation failed on a limit, after which every write fails
    // too; empty otherwise.
    std::string_view failure() const { return failure_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* data, size_t size) override;
    ssize_t write(const char* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return socket_; }

private:
    enum class Phase { between, head, body };
    // Waits as SSL_get_error asks; false once a limit has passed.
    bool wait(int ssl_error, bool reading);
    Clock::time_point read_deadline() const;

    SSL* ssl_;
    int socket_;
    ConnectionLimits limits_;
    Clock::time_point last_;
    Phase phase_ = Phase::between;
    Clock::time_point phase_end_{};
    std::string_view failure_;
};

}  // namespace harvel::remote::tls
