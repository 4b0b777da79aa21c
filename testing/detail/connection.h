#pragma once
// One connection of the test HTTP server: its requests read one after
// another, each answered as the core plans it.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <cstddef>
#include <memory>

#include "testing/detail/server_core.h"

namespace harvel::testing::detail {

// Serves one accepted connection until it closes. The socket's executor
// must be a strand of its own: the coroutine runs a read and a timer at once.
asio::awaitable<void> serve_connection(asio::ip::tcp::socket socket,
                                       std::shared_ptr<ServerCore> core, std::size_t index);

}  // namespace harvel::testing::detail
