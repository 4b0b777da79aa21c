#pragma once
// An IP address as its bytes, read from its usual text, and the address
// classes that never have a country (private, loopback, link-local,
// multicast, the unspecified and broadcast addresses): those are answered
// without the database.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::geo {

struct IpAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first four

    // IPv4 as a number, first octet highest; an IPv6 address's first 64 bits.
    std::uint32_t v4_key() const;
    std::uint64_t v6_key() const;
    // ::ffff:a.b.c.d as a.b.c.d; any other address as it is.
    IpAddress unmapped() const;
    // The usual text form ("8.8.8.8", "2001:db8::1").
    std::string text() const;
};

std::optional<IpAddress> parse_ip_address(std::string_view text);

// Addresses that never have a country, after unmapping.
bool never_has_country(const IpAddress& address);

}  // namespace harvel::model::geo
