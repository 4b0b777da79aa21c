#include "remote/tls/idle_timeout.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

#include "remote/tls/socket_wait.h"

namespace harvel::remote::tls {

namespace {

constexpr std::string_view late_head_text = "the request's head came too slowly";
constexpr std::string_view late_body_text = "the request's body came too slowly";

using AddressOf = int (*)(int, sockaddr*, socklen_t*);

void address_of(AddressOf get, int socket, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ip.clear();
    port = 0;
    if (get(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

int clamp_size(size_t size) { return static_cast<int>(std::min<size_t>(size, INT_MAX)); }

}  // namespace

IdleTimeout::IdleTimeout(SSL* ssl, int socket, const ConnectionLimits& limits)
    : ssl_(ssl), socket_(socket), limits_(limits), last_(Clock::now()) {}

void IdleTimeout::expect_request() { phase_ = Phase::between; }

void IdleTimeout::head_read() {
    phase_ = Phase::body;
    phase_end_ = Clock::now() + limits_.body;
}

IdleTimeout::Clock::time_point IdleTimeout::read_deadline() const {
    const Clock::time_point idle = last_ + limits_.idle;
    return phase_ == Phase::between ? idle : std::min(idle, phase_end_);
}

bool IdleTimeout::wait(int ssl_error, bool reading) {
    const short events = ssl_error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
    const Clock::time_point deadline = reading ? read_deadline() : last_ + limits_.idle;
    if (wait_for_socket(socket_, events, deadline) == Waited::ready) return true;
    if (reading && phase_ != Phase::between && phase_end_ <= last_ + limits_.idle) {
        failure_ = phase_ == Phase::head ? late_head_text : late_body_text;
    } else {
        failure_ = idle_text;
    }
    return false;
}

ssize_t IdleTimeout::read(char* data, size_t size) {
    for (;;) {
        const int got = SSL_read(ssl_, data, clamp_size(size));
        if (got > 0) {
            last_ = Clock::now();
            if (phase_ == Phase::between) {
                phase_ = Phase::head;
                phase_end_ = last_ + limits_.head;
            }
            return got;
        }
        const int error = SSL_get_error(ssl_, got);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (!wait(error, true)) return -1;
            continue;
        }
        last_ = Clock::now();
        return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    }
}

ssize_t IdleTimeout::write(const char* data, size_t size) {
    // A connection past a limit gets no answer to what it sent too slowly.
    if (!failure_.empty()) return -1;
    if (size == 0) return 0;
    for (;;) {
        const int put = SSL_write(ssl_, data, clamp_size(size));
        if (put > 0) {
            last_ = Clock::now();
            return put;
        }
        const int error = SSL_get_error(ssl_, put);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (!wait(error, false)) return -1;
            continue;
        }
        last_ = Clock::now();
        return -1;
    }
}

bool IdleTimeout::is_readable() const {
    if (SSL_pending(ssl_) > 0) return true;
    pollfd one{socket_, POLLIN, 0};
    return ::poll(&one, 1, 0) > 0;
}

bool IdleTimeout::is_writable() const { return true; }

void IdleTimeout::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(::getpeername, socket_, ip, port);
}

void IdleTimeout::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(::getsockname, socket_, ip, port);
}

}  // namespace harvel::remote::tls
