#pragma once
// The operating system's resolver (getaddrinfo), run off the async threads.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <cstdint>
#include <expected>
#include <string>
#include <system_error>
#include <vector>

namespace harvel::engine {

// The addresses in the system's order, possibly none. The port only serves
// the call, which wants one.
asio::awaitable<std::expected<std::vector<asio::ip::address>, std::error_code>> system_lookup(
    std::string host, std::uint16_t port);

}  // namespace harvel::engine
