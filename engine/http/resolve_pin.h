#pragma once
// curl never looks a name up itself: every host it connects to is pinned
// with CURLOPT_RESOLVE to the addresses our own resolver gave.

#include <asio/ip/address.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::engine {

// The host as curl looks it up: international names in their ASCII form,
// IPv6 without brackets.
std::string ascii_host(const Url& url);

// "host:port:addr,addr" (IPv6 addresses in brackets), tried by curl in this
// order. `addresses` must not be empty.
std::string resolve_pin(std::string_view host, std::uint16_t port,
                        std::span<const asio::ip::address> addresses);

}  // namespace harvel::engine
