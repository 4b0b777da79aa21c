#pragma once
// Small facts about IP addresses that the adapter rules are built on.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::engine {

enum class IpFamily : std::uint8_t { V4, V6 };

IpFamily family_of(const asio::ip::address& address);

// 127.0.0.0/8 and ::1 only; ::ffff:127.0.0.1 is an ordinary IPv6 address.
bool is_loopback_ip(const asio::ip::address& address);

// 169.254.0.0/16 and fe80::/10.
bool is_link_local(const asio::ip::address& address);

// fc00::/7.
bool is_unique_local(const asio::ip::address_v6& address);

// This computer and the networks around it, which a web page's link must
// not reach: 0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12, 192.0.0/24,
// 192.168/16, 198.18/15, multicast and 240/4; for IPv6 the unspecified and
// loopback addresses, multicast, fe80::/10, fc00::/7, and the mapped,
// compatible and NAT64 forms of such an IPv4 address.
bool is_local_network_ipv4(std::uint32_t address);
bool is_local_network_ip(const asio::ip::address& address);

// The same address with its zone dropped, so that addresses compare by
// their bytes alone.
asio::ip::address_v6 without_scope(const asio::ip::address_v6& address);

// Standard IPv4 (four decimal parts) or IPv6 text; nothing for anything else.
std::optional<asio::ip::address> parse_ip(std::string_view text);

}  // namespace harvel::engine
