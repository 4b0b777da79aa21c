/*
 * Opens listening TCP sockets and reads back a socket's own or its peer's address. A new
 * descriptor goes straight into a SocketHandle, so each early return closes it. Both address
 * queries share one helper and differ only in the system call they pass it.
 */
#include "engine/net/listen_socket.h"

#include <sys/socket.h>

#include <cerrno>

namespace harvel::engine {

void reuse_address_only(int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

std::expected<SocketHandle, std::error_code> listen_on(const asio::ip::tcp::endpoint& address, int backlog) {
    SocketHandle socket(::socket(address.address().is_v4() ? AF_INET : AF_INET6,
                                 SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return std::unexpected(std::error_code(errno, std::system_category()));
    // Must come before bind, which is where the option takes effect.
    reuse_address_only(socket.fd());
    // The error code copies errno before the handle's destructor runs close, which could overwrite
    // it.
    if (::bind(socket.fd(), address.data(), static_cast<socklen_t>(address.size())) != 0 ||
        ::listen(socket.fd(), backlog) != 0)
        return std::unexpected(std::error_code(errno, std::system_category()));
    return socket;
}

namespace {

using NameCall = int (*)(int, sockaddr*, socklen_t*);

std::expected<asio::ip::tcp::endpoint, std::error_code> socket_endpoint(int socket, NameCall call) {
    asio::ip::tcp::endpoint endpoint;
    socklen_t size = static_cast<socklen_t>(endpoint.capacity());
    if (call(socket, endpoint.data(), &size) != 0) return std::unexpected(std::error_code(errno, std::system_category()));
    // The call has replaced size with the length it wrote, so the endpoint shrinks from full
    // capacity to its real IPv4 or IPv6 length.
    endpoint.resize(size);
    return endpoint;
}

}  // namespace

std::expected<asio::ip::tcp::endpoint, std::error_code> bound_endpoint(int socket) {
    return socket_endpoint(socket, ::getsockname);
}

std::expected<asio::ip::tcp::endpoint, std::error_code> peer_endpoint(int socket) {
    return socket_endpoint(socket, ::getpeername);
}

}  // namespace harvel::engine
