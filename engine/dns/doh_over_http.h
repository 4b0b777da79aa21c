#pragma once
// DNS over HTTPS carried by the engine's own HTTP client: each question is
// one POST of a DNS message, connected to the server's given address (the
// address's host is never looked up, which would ask DNS to find DNS), over
// HTTP/2 when the server offers it.

#include <asio/awaitable.hpp>
#include <expected>
#include <string>

#include "engine/dns/doh_exchange.h"

namespace harvel::engine {

// Trusts the system's roots and the request's extra ones, goes through the
// request's adapter binding and never through a proxy, and bounds the
// connection and every wait for data by the request's time-out. Any HTTP
// status is an answer; the failure text is the transport's.
asio::awaitable<std::expected<DohAnswer, std::string>> doh_over_http(DohRequest request);

// Makes doh_over_http the exchange of every resolver given none. Called once
// at start-up.
void install_doh_over_http();

}  // namespace harvel::engine
