// IPv4 and IPv6 addresses read through an asio endpoint; any other family
// gives none.

#include "engine/net/detail/sockaddr.h"

#include <netinet/in.h>

#include <asio/ip/tcp.hpp>
#include <cstring>

namespace harvel::engine::detail {

std::optional<asio::ip::address> address_of(const sockaddr* address) {
    if (address == nullptr) return std::nullopt;
    std::size_t size = 0;
    if (address->sa_family == AF_INET) size = sizeof(sockaddr_in);
    if (address->sa_family == AF_INET6) size = sizeof(sockaddr_in6);
    if (size == 0) return std::nullopt;
    asio::ip::tcp::endpoint endpoint;
    std::memcpy(endpoint.data(), address, size);
    endpoint.resize(size);
    return endpoint.address();
}

}  // namespace harvel::engine::detail
