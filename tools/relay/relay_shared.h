#pragma once
// What the relay's accept loop and every connection share.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <memory>
#include <string>

#include "tools/relay/relay_watch.h"
#include "tools/relay/tool_relay.h"

namespace harvel::tools::relay {

struct RelayShared {
    std::string password;
    NetworkSource network;
    RelayWatch watch;
    std::atomic<std::size_t> unproven{0};
};

// Serves one accepted connection from a loopback peer and closes it. The
// socket's executor is a strand of its own; `shared.unproven` already
// counts it.
asio::awaitable<void> relay_connection(asio::ip::tcp::socket client, std::shared_ptr<RelayShared> shared);

}  // namespace harvel::tools::relay
