#pragma once
// A TCP port on a loopback address for connection tests: listening, so that
// connections complete and wait in its queue, or bound only, so that they
// are refused at once.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <asio/ip/tcp.hpp>
#include <optional>

#include "engine/net/socket_handle.h"

namespace harvel::engine::test {

class LoopbackPort {
public:
    explicit LoopbackPort(const char* address = "127.0.0.1", bool listening = true) {
        const asio::ip::tcp::endpoint wanted(asio::ip::make_address(address), 0);
        socket_ = SocketHandle(
            ::socket(wanted.data()->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!socket_) return;
        if (::bind(socket_.fd(), wanted.data(), static_cast<socklen_t>(wanted.size())) != 0 ||
            (listening && ::listen(socket_.fd(), 8) != 0)) {
            socket_ = SocketHandle();
            return;
        }
        endpoint_ = name_of(socket_.fd(), false).value_or(asio::ip::tcp::endpoint());
    }

    // False when this computer has no such loopback address (IPv6 off).
    explicit operator bool() const { return static_cast<bool>(socket_); }
    const asio::ip::tcp::endpoint& endpoint() const { return endpoint_; }
    std::uint16_t port() const { return endpoint_.port(); }

    // A connection already in the queue, without waiting for one; an empty
    // handle when none is.
    SocketHandle take_waiting() const {
        return SocketHandle(::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    }

    // The address the waiting connection came from, or none.
    asio::ip::address accepted_peer() const {
        const SocketHandle accepted = take_waiting();
        const auto peer = accepted ? name_of(accepted.fd(), true) : std::nullopt;
        return peer ? peer->address() : asio::ip::address();
    }

    static std::optional<asio::ip::tcp::endpoint> name_of(int fd, bool peer) {
        asio::ip::tcp::endpoint endpoint;
        socklen_t size = static_cast<socklen_t>(endpoint.capacity());
        const int done = peer ? ::getpeername(fd, endpoint.data(), &size)
                              : ::getsockname(fd, endpoint.data(), &size);
        if (done != 0) return std::nullopt;
        endpoint.resize(size);
        return endpoint;
    }

private:
    SocketHandle socket_;
    asio::ip::tcp::endpoint endpoint_;
};

// True when the other end of `connection` has closed it. Waits for that
// (a generous bound, only so that a fault cannot hang the suite).
inline bool closed_by_peer(const SocketHandle& connection) {
    pollfd entry{.fd = connection.fd(), .events = POLLIN, .revents = 0};
    if (::poll(&entry, 1, 10'000) != 1) return false;
    char byte = 0;
    return ::recv(connection.fd(), &byte, 1, MSG_DONTWAIT) == 0;
}

}  // namespace harvel::engine::test
