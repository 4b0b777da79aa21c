// The resolver's questions put to a server over plain TCP, and the wording
// of a stream's failures, which the TLS way shares.

#include "engine/dns/detail/transports.h"

namespace harvel::engine::detail {

std::string stream_error_text(const asio::error_code& error) {
    if (error == asio::error::eof) return "the server closed the connection";
    return error.message();
}

asio::awaitable<Exchanged> exchange_over_tcp(DnsConnector connector, asio::ip::tcp::endpoint server,
                                             std::vector<DnsMessage> queries,
                                             std::chrono::milliseconds connect_timeout) {
    auto socket = co_await connector.connect_tcp(server, connect_timeout);
    if (!socket) co_return std::unexpected(socket.error().text());
    co_return co_await framed_exchange(*socket, queries);
}

}  // namespace harvel::engine::detail
