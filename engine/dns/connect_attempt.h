#pragma once
// One TCP connection attempt to one candidate address of a name, through
// the download's adapter binding. The name-resolution layer runs one per
// candidate, each as a task of its own, to learn which candidates the
// chosen adapter can reach.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <optional>

#include "engine/net/adapter_binding.h"

namespace harvel::engine {

// `candidate` when `target` accepted the connection, which is closed again
// at once; nothing when the binding refuses the target or the connection
// fails, for whatever reason. A loopback target is never bound to the
// adapter. No time limit: the caller decides how long it waits, and
// cancelling the task closes its socket.
asio::awaitable<std::optional<std::uint64_t>> connect_attempt(AdapterBinding binding,
                                                              asio::ip::tcp::endpoint target,
                                                              std::uint64_t candidate);

}  // namespace harvel::engine
