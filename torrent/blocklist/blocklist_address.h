#pragma once
// One address of a blocklist line. IPv4 is read by the lists' own rule
// (four decimal parts, "+" allowed, leading zeros read as decimal: 010 is
// ten), which inet_pton would refuse; IPv6 by inet_pton's RFC 4291 forms.
// Written back in the standard forms (RFC 5952 for IPv6).

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::torrent {

struct BlocklistAddress {
    bool v6 = false;
    // Network order; an IPv4 address fills the first four bytes only, so
    // comparing the arrays compares the numbers.
    std::array<std::uint8_t, 16> bytes{};

    auto operator<=>(const BlocklistAddress&) const = default;
};

// Surrounding white space is allowed; none for anything else.
std::optional<BlocklistAddress> parse_blocklist_address(std::string_view text);

std::string blocklist_address_text(const BlocklistAddress& address);

}  // namespace harvel::torrent
