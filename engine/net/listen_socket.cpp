#include "engine/net/listen_socket.h"

#include <sys/socket.h>

#include <cerrno>

#include "engine/net/socket_handle.h"

namespace harvel::engine {

void reuse_address_only(int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

std::error_code bind_error(const asio::ip::tcp::endpoint& address) {
    const SocketHandle socket(::socket(address.address().is_v4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return {errno, std::system_category()};
    reuse_address_only(socket.fd());
    if (::bind(socket.fd(), address.data(), static_cast<socklen_t>(address.size())) != 0 ||
        ::listen(socket.fd(), 1) != 0)
        return {errno, std::system_category()};
    return std::make_error_code(std::errc::io_error);
}

std::expected<asio::ip::tcp::endpoint, std::error_code> bound_endpoint(int socket) {
    asio::ip::tcp::endpoint endpoint;
    socklen_t size = static_cast<socklen_t>(endpoint.capacity());
    if (::getsockname(socket, endpoint.data(), &size) != 0)
        return std::unexpected(std::error_code(errno, std::system_category()));
    endpoint.resize(size);
    return endpoint;
}

}  // namespace harvel::engine
