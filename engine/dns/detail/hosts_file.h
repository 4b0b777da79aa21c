#pragma once
// The system's hosts file, which the built resolver answers from before it
// asks any server.

#include <asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace harvel::engine::detail {

// Lower-cased name to its addresses, in the file's order.
using HostsTable = std::unordered_map<std::string, std::vector<asio::ip::address>>;

// "address name [alias...]" lines; "#" starts a comment. Lines whose
// address does not parse are skipped.
HostsTable parse_hosts(std::string_view text);

// Empty when the file cannot be read.
HostsTable read_hosts_file(const std::string& path);

}  // namespace harvel::engine::detail
