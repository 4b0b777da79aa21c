#pragma once
// Where the DHT starts looking for nodes.

#include <optional>
#include <string>
#include <vector>

namespace harvel::torrent {

// The session's own list when it has one (the tests' loopback nodes), even
// an empty one; else four well-known public routers, "host:port" each.
std::vector<std::string> dht_bootstrap_nodes(const std::optional<std::vector<std::string>>& configured);

}  // namespace harvel::torrent
