#pragma once
// Which of this computer's addresses leads toward a destination (the proxy
// script's myIpAddress asks this).

#include <asio/ip/address.hpp>
#include <functional>
#include <optional>
#include <span>

#include "engine/net/net_adapter.h"

namespace harvel::engine {

using LocalAddressHook =
    std::function<std::optional<asio::ip::address>(const asio::ip::address& destination)>;

// Installs the process-wide answer to local_address_toward. Only the first
// call counts; later ones are ignored.
void set_local_address_hook(LocalAddressHook hook);

// The hook's answer when one is installed (it may be nothing); otherwise
// the first adapter address of the destination's family.
std::optional<asio::ip::address> local_address_toward(const asio::ip::address& destination);

// The fallback over a given list: the first IPv4 (or IPv6) entry of the
// first adapter that has one. Link-local addresses are never answered.
std::optional<asio::ip::address> first_adapter_address(const asio::ip::address& destination,
                                                       std::span<const NetAdapter> adapters);

}  // namespace harvel::engine
