// Loopback, link-local and unique-local tests on the bytes, and a parse that
// refuses zones and works on a stack copy instead of allocating.

#include "engine/net/ip_rules.h"

#include <array>
#include <cstring>
#include <system_error>

namespace harvel::engine {

IpFamily family_of(const asio::ip::address& address) {
    return address.is_v4() ? IpFamily::V4 : IpFamily::V6;
}

bool is_loopback_ip(const asio::ip::address& address) {
    if (address.is_v4()) return address.to_v4().to_bytes()[0] == 127;
    const auto bytes = address.to_v6().to_bytes();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0) return false;
    }
    return bytes.back() == 1;
}

bool is_link_local(const asio::ip::address& address) {
    if (address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return bytes[0] == 169 && bytes[1] == 254;
    }
    const auto bytes = address.to_v6().to_bytes();
    return bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
}

bool is_unique_local(const asio::ip::address_v6& address) {
    return (address.to_bytes()[0] & 0xFE) == 0xFC;
}

asio::ip::address_v6 without_scope(const asio::ip::address_v6& address) {
    return asio::ip::address_v6(address.to_bytes());
}

std::optional<asio::ip::address> parse_ip(std::string_view text) {
    // A zone ("%eth0") is no part of the standard text forms.
    // The longest standard form (an IPv6 address ending in dotted IPv4) has
    // 45 characters; a stack copy keeps the checks free of allocations.
    std::array<char, 64> copy{};
    if (text.empty() || text.size() >= copy.size() || text.find('%') != std::string_view::npos) {
        return std::nullopt;
    }
    std::memcpy(copy.data(), text.data(), text.size());
    std::error_code error;
    const auto address = asio::ip::make_address(copy.data(), error);
    if (error) return std::nullopt;
    return address;
}

}  // namespace harvel::engine
