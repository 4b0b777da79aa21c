#pragma once
// What the HTTP transport asks for a host's addresses. curl never resolves
// names itself: every host, proxy hosts included, goes through one of these,
// and the answers reach curl pinned per client.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>

#include "engine/net/route_error.h"

namespace harvel::engine {

struct ResolveError {
    std::string text;                 // the look-up's user text
    bool timed_out = false;
    std::optional<RouteError> route;  // no address reachable through the adapter
    // The look-up itself failed (no DNS server answered, a system error),
    // rather than the name having no address.
    bool system_fault = false;
};

class NameResolver {
public:
    virtual ~NameResolver() = default;
    // The addresses to try for `host`, in the order to try them.
    virtual asio::awaitable<std::expected<std::vector<asio::ip::address>, ResolveError>> resolve(
        std::string host, std::uint16_t port) = 0;
};

}  // namespace harvel::engine
