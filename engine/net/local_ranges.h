#pragma once
// The addresses of is_local_network_ip (ip_rules.h) as ranges, first and
// last address, for a filter that takes ranges (the torrent engine's): an
// address is in one of them exactly when is_local_network_ip holds for it.

#include <asio/ip/address.hpp>
#include <vector>

namespace harvel::engine {

struct IpRange {
    asio::ip::address first;
    asio::ip::address last;
};

std::vector<IpRange> local_network_ranges();

}  // namespace harvel::engine
