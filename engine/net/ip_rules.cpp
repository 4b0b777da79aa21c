// Loopback, link-local, unique-local and local-network tests on the bytes, and a parse that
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

bool is_local_network_ipv4(std::uint32_t address) {
    struct Range {
        std::uint32_t base;
        int bits;
    };
    constexpr auto v4 = [](unsigned a, unsigned b, unsigned c, unsigned d) {
        return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
    };
    constexpr std::array ranges{
        Range{v4(0, 0, 0, 0), 8},     Range{v4(10, 0, 0, 0), 8},    Range{v4(100, 64, 0, 0), 10},
        Range{v4(127, 0, 0, 0), 8},   Range{v4(169, 254, 0, 0), 16}, Range{v4(172, 16, 0, 0), 12},
        Range{v4(192, 0, 0, 0), 24},  Range{v4(192, 168, 0, 0), 16}, Range{v4(198, 18, 0, 0), 15},
        Range{v4(224, 0, 0, 0), 4},   Range{v4(240, 0, 0, 0), 4},
    };
    for (const Range& range : ranges) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
        if ((address & mask) == range.base) return true;
    }
    return false;
}

bool is_local_network_ip(const asio::ip::address& address) {
    if (address.is_v4()) return is_local_network_ipv4(address.to_v4().to_uint());
    const auto a = address.to_v6().to_bytes();
    const auto zero = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (a[i] != 0) return false;
        return true;
    };
    if (zero(0, 15) && (a[15] == 0 || a[15] == 1)) return true;
    const auto last32 = [&] {
        return std::uint32_t{a[12]} << 24 | std::uint32_t{a[13]} << 16 | std::uint32_t{a[14]} << 8 | a[15];
    };
    const bool embeds_v4 = (zero(0, 10) && ((a[10] == 0 && a[11] == 0) || (a[10] == 0xFF && a[11] == 0xFF))) ||
                           (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xFF && a[3] == 0x9B && zero(4, 12));
    if (embeds_v4) return is_local_network_ipv4(last32());
    return a[0] == 0xFF || (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) || (a[0] & 0xFE) == 0xFC;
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
