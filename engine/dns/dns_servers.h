#pragma once
// Server lists as users type them.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dns/dns_config.h"

namespace harvel::engine {

// Pieces split at spaces, commas, semicolons, line feeds and tabs, each an
// "IPv4:port" or "[IPv6]:port", or a bare address (brackets allowed) that
// gets `default_port`. The error is the first piece that is neither, as
// typed. A blank text gives an empty list; the caller decides whether that
// is enough.
std::expected<std::vector<SocketAddress>, std::string> parse_dns_servers(
    std::string_view text, std::uint16_t default_port);

}  // namespace harvel::engine
