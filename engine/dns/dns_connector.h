#pragma once
// How the DNS resolver opens its connections: TCP only, through the chosen
// network adapter.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <expected>
#include <optional>

#include "engine/net/adapter_binding.h"
#include "engine/net/socket_error.h"

namespace harvel::engine {

class DnsConnector {
  public:
    explicit DnsConnector(AdapterBinding binding) : binding_(std::move(binding)) {}

    // Connects within `timeout` (10 s when none is given) through the
    // binding, with TCP no-delay on. A binding that refuses the server fails
    // with the adapter error ("network unreachable"); running out of time
    // fails with "TCP connect timed out".
    asio::awaitable<std::expected<asio::ip::tcp::socket, SocketError>> connect_tcp(
        asio::ip::tcp::endpoint server,
        std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

    const AdapterBinding& binding() const { return binding_; }

  private:
    AdapterBinding binding_;
};

}  // namespace harvel::engine
