#pragma once
// Sockets that go out through the bound adapter.

#include <asio/ip/tcp.hpp>
#include <chrono>
#include <expected>

#include "engine/net/adapter_binding.h"
#include "engine/net/socket_error.h"
#include "engine/net/socket_handle.h"

namespace harvel::engine {

// Binds an unconnected TCP socket to the adapter (its device, and its
// address of the target's family with port 0). Fails with "no address of
// that family" when the record has none. The caller decides whether to
// bind at all: loopback targets are never bound.
std::expected<void, SocketError> bind_to_adapter(const BoundAdapter& adapter, int socket_fd,
                                                 const asio::ip::tcp::endpoint& target);

// A blocking connect that obeys the binding; the stream comes back in
// blocking mode. A refusal of the binding fails before any socket is made.
std::expected<SocketHandle, SocketError> connect_through_adapter(
    const AdapterBinding& binding, const asio::ip::tcp::endpoint& target,
    std::chrono::milliseconds timeout);

}  // namespace harvel::engine
