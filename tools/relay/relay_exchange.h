#pragma once
// The last stage of a relayed connection: once the upstream is open, bytes
// go both ways until the upstream's side ends; a plain request's answer
// heads are rewritten to close the connection. A change of the relay's
// watch ends the exchange.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <memory>
#include <string>

#include "tools/relay/relay_watch.h"

namespace harvel::tools::relay {

// One tool's connection and its upstream, used on one strand only.
struct RelayPair : std::enable_shared_from_this<RelayPair> {
    explicit RelayPair(asio::ip::tcp::socket tool) : client(std::move(tool)), upstream(client.get_executor()) {}

    // Both sockets closed, from the strand; what waits on them ends.
    void close_both();
    asio::any_io_executor strand() { return client.get_executor(); }

    asio::ip::tcp::socket client;
    asio::ip::tcp::socket upstream;
};

// Runs until the answer side ends, either side fails, or `watch` moves past
// `noted`. Both sockets are closed when it returns.
asio::awaitable<void> relay_serve_connection(std::shared_ptr<RelayPair> pair, bool rewrite, RelayWatch& watch,
                                             std::uint64_t noted);

}  // namespace harvel::tools::relay
