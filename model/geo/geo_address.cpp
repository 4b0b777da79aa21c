// IP address bytes and the ranges without a country; see geo_address.h.
#include "model/geo/geo_address.h"

#include <arpa/inet.h>

namespace harvel::model::geo {

std::uint32_t IpAddress::v4_key() const {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// Addresses that differ only in their last eight bytes share a key, so they get the same country.
std::uint64_t IpAddress::v6_key() const {
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key = (key << 8) | bytes[static_cast<std::size_t>(i)];
    return key;
}

// The mapped form is ten zero bytes, two of 0xff, then the IPv4 octets; a mismatch in the first
// twelve returns the address unchanged.
IpAddress IpAddress::unmapped() const {
    if (!v6) return *this;
    for (int i = 0; i < 10; ++i)
        if (bytes[static_cast<std::size_t>(i)] != 0) return *this;
    if (bytes[10] != 0xff || bytes[11] != 0xff) return *this;
    IpAddress v4;
    for (int i = 0; i < 4; ++i) v4.bytes[static_cast<std::size_t>(i)] = bytes[static_cast<std::size_t>(12 + i)];
    return v4;
}

std::string IpAddress::text() const {
    char out[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), out, sizeof out);
    return out;
}

// inet_pton needs a terminated string, hence the copy; the length test first keeps that copy
// short. IPv4 is tried before IPv6.
std::optional<IpAddress> parse_ip_address(std::string_view text) {
    if (text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string copy(text);
    IpAddress address;
    if (::inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) return address;
    address.v6 = true;
    if (::inet_pton(AF_INET6, copy.c_str(), address.bytes.data()) == 1) return address;
    return std::nullopt;
}

bool never_has_country(const IpAddress& given) {
    const IpAddress address = given.unmapped();
    const auto& b = address.bytes;
    if (!address.v6) {
        const std::uint32_t key = address.v4_key();
        // The masks cover whole ranges: 172.16 to 172.31, and first octets 224 to 239.
        return key == 0 || key == 0xffffffffU || b[0] == 10 || b[0] == 127 || (b[0] == 172 && (b[1] & 0xf0) == 16) ||
               (b[0] == 192 && b[1] == 168) || (b[0] == 169 && b[1] == 254) || (b[0] & 0xf0) == 224;
    }
    bool zero_to_14 = true;
    for (int i = 0; i < 15; ++i) zero_to_14 = zero_to_14 && b[static_cast<std::size_t>(i)] == 0;
    if (zero_to_14 && b[15] <= 1) return true;  // :: and ::1
    // In order: link-local fe80::/10, multicast ff00::/8 and unique local fc00::/7.
    return (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) || b[0] == 0xff || (b[0] & 0xfe) == 0xfc;
}

}  // namespace harvel::model::geo
