#pragma once
// Which address of an answer to try first: the one that accepted a
// connection last (remembered for 300 s across the process), else the
// first to accept one in a short staggered race.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/adapter_binding.h"

namespace harvel::engine {

// Tries one connection to `address` on `port` through the binding and
// closes it at once; true when it was accepted. It needs no time limit: the
// race abandons it, and keeps the function object alive until it ends.
using ConnectAttempt = std::function<asio::awaitable<bool>(
    asio::ip::address address, std::uint16_t port, AdapterBinding binding)>;

// A TCP connect, bound to the adapter for targets that are not loopback.
asio::awaitable<bool> tcp_connect_attempt(asio::ip::address address, std::uint16_t port,
                                          AdapterBinding binding);

// The race: probes start 250 ms apart (at once after a failure), and the
// first accepted one wins; after 3 s, or when all have failed, nobody wins.
inline constexpr std::chrono::milliseconds reachability_window{3000};
inline constexpr std::chrono::milliseconds reachability_stagger{250};
// A remembered address counts while it is under 300 s old.
inline constexpr std::chrono::seconds last_good_lifetime{300};

// `addresses` with the winner moved to the front (the others keep their
// order), or unchanged when there is no winner. Lists of fewer than two are
// never probed. `host` is the lower-cased name the addresses answer.
asio::awaitable<std::vector<asio::ip::address>> order_by_reachability(
    std::string host, std::vector<asio::ip::address> addresses, std::uint16_t port,
    AdapterBinding binding, ConnectAttempt attempt);

// The process-wide memory the ordering reads and writes.
std::optional<asio::ip::address> last_good_address(const std::string& host);
void remember_good_address(const std::string& host, const asio::ip::address& address);

}  // namespace harvel::engine
