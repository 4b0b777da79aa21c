#pragma once
// The network adapter that new connections must go through, as the user
// chose it in the "Network adapter:" setting.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/net/ip_rules.h"
#include "engine/net/net_adapter.h"

namespace harvel::engine {

// Made once by find_adapter and never changed: every copy of a binding
// shares it. Holds at least one of the two addresses.
struct BoundAdapter {
    std::string label{};  // "eth0", or "eth0 (192.168.1.5)" when chosen by address
    std::string name{};
    std::uint32_t index = 0;
    std::optional<asio::ip::address_v4> ipv4{};
    std::optional<asio::ip::address_v6> ipv6{};

    bool operator==(const BoundAdapter&) const = default;
};

// IPv4 when the record has an IPv4 address, else IPv6 when it has one. A
// binding reaches only targets of this family (and loopback, never bound).
std::optional<IpFamily> local_family(const BoundAdapter& adapter);

struct AdapterBinding {
    struct None {
        bool operator==(const None&) const = default;
    };
    // Chosen but absent, or without a usable address: nothing may be sent.
    struct Missing {
        std::string name;
        bool operator==(const Missing&) const = default;
    };
    struct Bound {
        std::shared_ptr<const BoundAdapter> adapter;
        // Equal when the record is shared or its fields are equal.
        bool operator==(const Bound& other) const;
    };

    std::variant<None, Missing, Bound> state;

    static AdapterBinding none() { return {}; }
    static AdapterBinding missing(std::string name);
    static AdapterBinding bound(BoundAdapter adapter);

    // Null unless Bound.
    const BoundAdapter* bound_adapter() const;
    // Nothing for None, the name for Missing, the label for Bound: how
    // errors name the adapter.
    std::optional<std::string> name() const;

    bool operator==(const AdapterBinding&) const = default;
};

// Turns the user's choice (an adapter name in any ASCII letter case, or one
// of its addresses) into a binding. Never fails.
AdapterBinding find_adapter(std::string_view choice, std::span<const NetAdapter> adapters);

}  // namespace harvel::engine
