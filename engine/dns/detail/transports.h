#pragma once
// The three ways the built resolver puts its questions to one server. Each
// sends every query and gives back the answers in the queries' order, or
// the text of what went wrong on the way.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "engine/dns/detail/framed_exchange.h"
#include "engine/dns/dns_connector.h"
#include "engine/dns/doh_exchange.h"
#include "engine/tls/client_config.h"

namespace harvel::engine::detail {

asio::awaitable<Exchanged> exchange_over_tcp(DnsConnector connector, asio::ip::tcp::endpoint server,
                                             std::vector<DnsMessage> queries,
                                             std::chrono::milliseconds connect_timeout);

// The server's certificate must show `tls_name` and lead to a trusted root.
asio::awaitable<Exchanged> exchange_over_tls(DnsConnector connector, TlsClientConfig tls,
                                             std::string tls_name, asio::ip::tcp::endpoint server,
                                             std::vector<DnsMessage> queries,
                                             std::chrono::milliseconds connect_timeout);

// One POST per query, all at once. `request` carries everything but the body.
asio::awaitable<Exchanged> exchange_over_https(DohExchange exchange, DohRequest request,
                                               std::vector<DnsMessage> queries);

}  // namespace harvel::engine::detail
