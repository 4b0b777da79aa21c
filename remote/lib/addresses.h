#pragma once
// Where the remote listens and how its addresses are shown: the private
// addresses of the machine (or what `remote_listen` names), the page
// addresses in the order people look for them, and the computer's name.

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/net_adapter.h"

namespace harvel::remote {

inline constexpr std::uint16_t default_port = 8463;

// 10/8, 172.16/12, 192.168/16 and fc00::/7; never loopback, link-local or
// public addresses.
bool is_private_address(const asio::ip::address& address);

// Blank: every private address of every adapter. An address: that one when
// an adapter holds it (a loopback address always, an unspecified one
// never). Anything else: every address of the adapters of that name,
// ignoring ASCII case. Sorted, IPv4 first, without repeats.
std::vector<asio::ip::address> listen_addresses(std::string_view listen,
                                                const std::vector<engine::NetAdapter>& adapters);

// 0 for 192.x, 1 for 10.x, 2 for 172.16/12, 3 for other IPv4, 4 for IPv6,
// 5 for loopback.
int address_rank(const asio::ip::address& address);

// "https://192.168.1.20:8463/", "https://[fd00::5]:8463/".
std::string page_address(const asio::ip::tcp::endpoint& socket);

// "192.168.1.20:8463", "[fd00::5]:8463".
std::string socket_text(const asio::ip::tcp::endpoint& socket);

// COMPUTERNAME, else the kernel's host name, else /etc/hostname; trimmed,
// ASCII capitals made small, 1 to 63 bytes; looked up at every call.
std::optional<std::string> computer_name();

}  // namespace harvel::remote
