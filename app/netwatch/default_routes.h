#pragma once
// The gateways of the default routes through one adapter, read from the
// kernel's route tables (/proc/net/route and /proc/net/ipv6_route): a new
// router on the same cable is a changed network for the downloads bound to
// it, even where the adapter's own addresses stay.

#include <asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app {

// The next hops of the default routes via `adapter` in a table's text.
std::vector<asio::ip::address> default_gateways_v4(std::string_view table, std::string_view adapter);
std::vector<asio::ip::address> default_gateways_v6(std::string_view table, std::string_view adapter);

// Both tables as the system has them now; IPv4 first, each in table order.
std::vector<asio::ip::address> default_gateways(const std::string& adapter);

}  // namespace harvel::app
