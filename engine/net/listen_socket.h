#pragma once
// Listening sockets of the program's own servers, and for servers whose
// library binds the listening socket itself and says no more than that
// the bind failed, why it failed.

#include <asio/ip/tcp.hpp>

#include <expected>
#include <system_error>

#include "engine/net/socket_handle.h"

namespace harvel::engine {

// SO_REUSEADDR only: with SO_REUSEPORT a second program of the same user
// would bind the port too and take a share of its connections unnoticed.
void reuse_address_only(int socket);

// A non-blocking socket bound to the address with that option, listening
// with room for `backlog` connections not yet accepted.
std::expected<SocketHandle, std::error_code> listen_on(const asio::ip::tcp::endpoint& address, int backlog);

// The address a bound socket reports.
std::expected<asio::ip::tcp::endpoint, std::error_code> bound_endpoint(int socket);
// The address of a connected socket's peer.
std::expected<asio::ip::tcp::endpoint, std::error_code> peer_endpoint(int socket);

}  // namespace harvel::engine
