// The kernel is asked by connecting a UDP socket, which sends nothing, and
// reading the source address it chose.

#include "engine/net/best_route.h"

#include <sys/socket.h>

#include <asio/ip/udp.hpp>

#include "engine/net/detail/sockaddr.h"
#include "engine/net/socket_handle.h"

namespace harvel::engine {
namespace {

// Any port does: connecting a UDP socket sends nothing, it only makes the
// kernel choose the route and the source address.
constexpr unsigned short probe_port = 9;

}  // namespace

std::optional<asio::ip::address> best_route_source(const asio::ip::address& destination) {
    const asio::ip::udp::endpoint target(destination, probe_port);
    const SocketHandle socket(::socket(target.data()->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::nullopt;
    if (::connect(socket.fd(), target.data(), static_cast<socklen_t>(target.size())) != 0) {
        return std::nullopt;
    }
    sockaddr_storage local{};
    socklen_t local_size = sizeof local;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&local), &local_size) != 0) {
        return std::nullopt;
    }
    const auto source = detail::address_of(reinterpret_cast<const sockaddr*>(&local));
    if (!source || source->is_v4() != destination.is_v4()) return std::nullopt;
    return source;
}

}  // namespace harvel::engine
