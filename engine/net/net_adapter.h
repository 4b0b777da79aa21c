#pragma once
// The computer's network adapters as the user can choose among them.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harvel::engine {

struct NetAdapter {
    std::string name{};  // the interface name, which is what users type on Linux
    std::vector<asio::ip::address_v4> ipv4{};
    std::vector<asio::ip::address_v6> ipv6{};
    // 169.254.0.0/16 and fe80::/10, kept apart: they are never picked by name.
    std::vector<asio::ip::address> link_local{};
    std::uint32_t index = 0;

    bool operator==(const NetAdapter&) const = default;
};

// One entry of the system's listing: an interface with one of its
// addresses, or with none (the entry that only announces the interface).
struct InterfaceAddress {
    std::string name{};
    std::uint32_t index = 0;
    bool loopback = false;
    std::optional<asio::ip::address> address{};
};

// Groups a listing into adapters: loopback interfaces skipped, one entry
// per name keeping the first index, unusable addresses dropped, the
// listing's order kept.
std::vector<NetAdapter> adapters_from_listing(std::span<const InterfaceAddress> listing);

// Blocks on the system. Never fails: a failed listing gives an empty list.
std::vector<NetAdapter> list_adapters();

}  // namespace harvel::engine
