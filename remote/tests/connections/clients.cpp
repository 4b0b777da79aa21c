/*
 * Opens real loopback sockets to the server under test and reports how and when it ends them. Both
 * clients connect in their constructors and use blocking reads, so a call lasts as long as the
 * server keeps the connection, which is what the tests time. The TLS client keeps bytes read past
 * one answer for the next call, so several answers can be taken from one connection. The limits
 * handed out here must be set before a server is timed against them.
 */
#include "clients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace harvel::remote::test {

namespace {

// A failed connect is recorded as a test failure, but the descriptor is still returned and the
// caller closes it. ASSERT cannot be used here, since it returns without a value.
int connect_loopback(std::uint16_t port) {
    // Close-on-exec keeps programs started by a test from inheriting the socket and holding the
    // connection open.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    return socket;
}

// Keeps the duration type it is given, so a whole-number count is cut: 15 units become 1.
template <typename Duration>
Duration tenth(Duration full) {
    return full / 10;
}

}  // namespace

tls::ConnectionLimits test_limits() {
    tls::ConnectionLimits limits;
    const char* full = std::getenv("HARVEL_REMOTE_FULL_LIMITS");
    // Only the exact value "1" selects the full limits; unset, empty or anything else gives the
    // tenths.
    if (full != nullptr && std::string_view(full) == "1") return limits;
    limits.first_byte = tenth(limits.first_byte);
    limits.handshake = tenth(limits.handshake);
    limits.head = tenth(limits.head);
    limits.body = tenth(limits.body);
    limits.idle = tenth(limits.idle);
    limits.watch_period = tenth(limits.watch_period);
    return limits;
}

PlainClient::PlainClient(std::uint16_t port) : socket_(connect_loopback(port)) {}

PlainClient::~PlainClient() { ::close(socket_); }

void PlainClient::send(std::string_view bytes) {
    // With MSG_NOSIGNAL, writing to a connection the server has closed gives an error to report
    // instead of a SIGPIPE.
    ASSERT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Ends only the sending side; answers can still be read.
void PlainClient::half_close() { ::shutdown(socket_, SHUT_WR); }

// An interrupted call is repeated; any other error, such as a reset, ends the reading just as an
// orderly close does, with what has arrived so far.
std::string PlainClient::read_to_end() {
    std::string all;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got > 0) {
            all.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return all;
        }
    }
}

TlsClient::TlsClient(std::uint16_t port)
    : socket_(connect_loopback(port)), context_(SSL_CTX_new(TLS_client_method())), ssl_(SSL_new(context_)) {
    // The handshake runs over the connected socket, so the descriptor must be set before
    // SSL_connect. SSL_set_fd does not take the socket over, which is why the destructor closes
    // it.
    SSL_set_fd(ssl_, socket_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    handshaken_ = SSL_connect(ssl_) == 1;
}

TlsClient::~TlsClient() {
    SSL_free(ssl_);
    SSL_CTX_free(context_);
    ::close(socket_);
}

bool TlsClient::send(std::string_view bytes) {
    // SSL_write is not defined for zero bytes, and the deadline tests do send an empty first part.
    if (bytes.empty()) return true;
    return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

// Returns one answer and leaves the rest in `pending_`. With the head ending at 100 and a length
// of 20, 124 bytes are needed; if 130 are there, 6 stay for the next call.
std::string TlsClient::read_answer() {
    char buffer[4096];
    for (;;) {
        const std::size_t head_end = pending_.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            std::size_t length = 0;
            const std::size_t field = pending_.find("Content-Length: ");
            // 16 is the length of "Content-Length: ". A match past the head belongs to the body
            // and is ignored; without the field the body counts as empty.
            if (field != std::string::npos && field < head_end) length = std::strtoul(pending_.c_str() + field + 16, nullptr, 10);
            if (pending_.size() >= head_end + 4 + length) {
                std::string answer = pending_.substr(0, head_end + 4 + length);
                pending_.erase(0, answer.size());
                return answer;
            }
        }
        const int got = SSL_read(ssl_, buffer, sizeof buffer);
        if (got <= 0) return {};
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool TlsClient::wait_for_close() {
    char buffer[4096];
    bool quiet = true;
    for (;;) {
        const int got = SSL_read(ssl_, buffer, sizeof buffer);
        if (got <= 0) return quiet;
        quiet = false;
    }
}

// After each byte it waits up to `gap` for the server. Data received clears `quiet` and starts the
// wait anew; an end of the connection returns at once, so the caller's timing is not rounded up to
// the next gap.
bool TlsClient::trickle(std::string_view bytes, std::chrono::milliseconds gap) {
    bool quiet = true;
    char buffer[4096];
    for (const char& byte : bytes) {
        if (!send(std::string_view(&byte, 1))) return quiet;
        pollfd one{socket_, POLLIN, 0};
        while (::poll(&one, 1, static_cast<int>(gap.count())) > 0) {
            const int got = SSL_read(ssl_, buffer, sizeof buffer);
            if (got <= 0) return quiet;
            quiet = false;
        }
    }
    // Reached only when no limit cut the sending, so the bytes and the gap together must last
    // longer than the limit tested.
    ADD_FAILURE() << "the server took every byte";
    return false;
}

std::string get_request(std::string_view path) {
    // HTTP/1.1 keeps a connection open unless told otherwise, so no Connection header is needed.
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

}  // namespace harvel::remote::test
