#pragma once
// One TCP connect that obeys the adapter binding, without a time limit of
// its own. Shared by the DNS connections and the reachability probes.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <expected>
#include <memory>

#include "engine/net/adapter_binding.h"
#include "engine/net/socket_error.h"

namespace harvel::engine::detail {

// The socket is made on the calling coroutine's executor. Held by pointer
// so that the result can pass through within().
asio::awaitable<std::expected<std::shared_ptr<asio::ip::tcp::socket>, SocketError>>
connect_through_binding(AdapterBinding binding, asio::ip::tcp::endpoint target);

}  // namespace harvel::engine::detail
