#pragma once
// Reading an IP address out of a system socket address.

#include <sys/socket.h>

#include <asio/ip/address.hpp>
#include <optional>

namespace harvel::engine::detail {

// Nothing for a null pointer or a family other than IPv4 and IPv6. An IPv6
// address keeps its zone.
std::optional<asio::ip::address> address_of(const sockaddr* address);

}  // namespace harvel::engine::detail
