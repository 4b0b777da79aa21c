#pragma once
// The system's preferred source address for its best route toward a
// destination. Start-up installs it as the local-address hook.

#include <asio/ip/address.hpp>
#include <optional>

namespace harvel::engine {

// Nothing when there is no route or the answer is of the other family.
std::optional<asio::ip::address> best_route_source(const asio::ip::address& destination);

}  // namespace harvel::engine
