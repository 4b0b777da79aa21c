#pragma once
// What DNS over HTTPS asks of the engine's HTTP transport: one POST of a
// DNS message to one server, connected to by address.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

struct DohRequest {
    // "https://" host, port and path; no query, no fragment.
    std::string url;
    // Connect here instead of resolving the address's host, which is also
    // the name the server's certificate must show.
    asio::ip::address server;
    std::uint16_t port = 443;
    // POSTed with "Content-Type: application/dns-message" and "Accept:
    // application/dns-message".
    std::vector<std::uint8_t> body;
    // The whole exchange, connection included, ends within this.
    std::chrono::milliseconds timeout{0};
    // Trusted beside the system's roots.
    std::vector<DerCertificate> extra_roots;
    AdapterBinding binding;
};

struct DohAnswer {
    std::uint16_t status = 0;
    std::string content_type;  // as the server sent it
    std::vector<std::uint8_t> body;
};

// Fails with the transport's text when no answer arrived (connection, TLS,
// HTTP framing); any HTTP status is an answer. The resolver keeps a copy of
// the function object alive until the operation ends, also when the look-up
// is abandoned meanwhile.
using DohExchange =
    std::function<asio::awaitable<std::expected<DohAnswer, std::string>>(DohRequest)>;

// The exchange resolvers use when they are given none: the engine installs
// its HTTP transport's once at start-up. Empty until then.
void set_doh_exchange(DohExchange exchange);
DohExchange installed_doh_exchange();

}  // namespace harvel::engine
