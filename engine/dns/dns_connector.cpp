// The resolver's connections: TCP within a ten-second default limit and with
// no delay. Harvel never asks over UDP.

#include "engine/dns/dns_connector.h"

#include "engine/dns/detail/tcp_connect.h"
#include "engine/dns/detail/within.h"

namespace harvel::engine {
namespace {

constexpr std::chrono::seconds default_connect_timeout{10};

}  // namespace

asio::awaitable<std::expected<asio::ip::tcp::socket, SocketError>> DnsConnector::connect_tcp(
    asio::ip::tcp::endpoint server, std::optional<std::chrono::milliseconds> timeout) const {
    auto connected = co_await detail::within(timeout.value_or(default_connect_timeout),
                                             detail::connect_through_binding(binding_, server));
    if (!connected && connected.error() == detail::Cut::Abandoned) {
        co_return std::unexpected(
            SocketError{.code = std::make_error_code(std::errc::operation_canceled)});
    }
    if (!connected) {
        co_return std::unexpected(SocketError{.code = std::make_error_code(std::errc::timed_out),
                                              .message = "TCP connect timed out"});
    }
    if (!*connected) co_return std::unexpected(std::move(connected->error()));
    asio::ip::tcp::socket socket = std::move(***connected);
    asio::error_code error;
    // Queries are small and wait for their answer: coalescing only delays them.
    socket.set_option(asio::ip::tcp::no_delay(true), error);
    if (error) co_return std::unexpected(SocketError{.code = error});
    co_return socket;
}

}  // namespace harvel::engine
