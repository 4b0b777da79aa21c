/*
 * Takes an accepted non-blocking socket and decides by its first byte, which it only peeks at,
 * whether to speak TLS or plain HTTP. A TLS client is handshaken and its stream passed to the
 * caller's serving function; another client has its head read and gets one short answer. Each
 * phase computes its own absolute deadline when it begins, so retries within a phase do not extend
 * it. The socket itself is not closed here.
 */
#include "remote/tls/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string_view>

#include "engine/serving/socket_wait.h"

namespace harvel::remote::tls {

namespace {

using Clock = std::chrono::steady_clock;

// The content type that opens a TLS handshake record. A plain HTTP request begins with a letter,
// such as 'G' (0x47), so the two cannot be confused.
constexpr unsigned char tls_handshake_record = 0x16;

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// The first byte, left in the stream; none when the client sends nothing
// in time or closes.
std::optional<unsigned char> peek_first_byte(int socket, Clock::time_point deadline) {
    for (;;) {
        unsigned char byte = 0;
        // Peeking leaves the byte for SSL_accept or read_head, which need the stream from its
        // start.
        const ssize_t got = ::recv(socket, &byte, 1, MSG_PEEK);
        if (got == 1) return byte;
        // errno means something only after a negative result, so the closed connection (0) is
        // tested first.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return std::nullopt;
        if (engine::serving::wait_for_socket(socket, POLLIN, deadline) == engine::serving::Waited::timed_out) {
            return std::nullopt;
        }
    }
}

std::unique_ptr<SSL, SslFree> handshake(int socket, SSL_CTX* context, Clock::time_point deadline) {
    // SSL_set_fd does not make the SSL object the socket's owner, so freeing it on any path leaves
    // the socket open for the caller to close.
    std::unique_ptr<SSL, SslFree> ssl(SSL_new(context));
    if (!ssl || SSL_set_fd(ssl.get(), socket) != 1) return nullptr;
    for (;;) {
        const int done = SSL_accept(ssl.get());
        if (done == 1) return ssl;
        const int error = SSL_get_error(ssl.get(), done);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return nullptr;
        // A handshake can need either direction at any step, so the wait follows what OpenSSL
        // asked for.
        const short events = error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
        if (engine::serving::wait_for_socket(socket, events, deadline) == engine::serving::Waited::timed_out) {
            return nullptr;
        }
    }
}

void serve_tls(int socket, const ConnectionSetting& setting, const ServeRequests& serve) {
    auto ssl = handshake(socket, setting.tls.get(), Clock::now() + setting.limits.handshake);
    if (!ssl) return;
    engine::serving::IdleTimeout stream(ssl.get(), socket, setting.limits.deadlines());
    serve(stream);
    // One try at a close notify; a client that has gone is not waited for.
    SSL_shutdown(ssl.get());
}

// Short answers, so a wait is for a client that reads nothing at all.
void send_all(int socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // could end the process. A partial send only shortens what is left.
        const ssize_t put = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            engine::serving::wait_for_socket(socket, POLLOUT, deadline) == engine::serving::Waited::ready) {
            continue;
        }
        return;
    }
}

void answer_plain(int socket, const ConnectionSetting& setting) {
    const auto head = read_head(socket, Clock::now() + setting.limits.head, setting.limits);
    if (!head) return;
    send_all(socket, plain_answer(*head, setting.answered, setting.port), Clock::now() + setting.limits.idle);
    ::shutdown(socket, SHUT_WR);
}

}  // namespace

void handle_connection(int socket, const ConnectionSetting& setting, const ServeRequests& serve) {
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const auto first = peek_first_byte(socket, Clock::now() + setting.limits.first_byte);
    if (!first) return;
    if (*first == tls_handshake_record) {
        serve_tls(socket, setting, serve);
    } else {
        answer_plain(socket, setting);
    }
}

}  // namespace harvel::remote::tls
