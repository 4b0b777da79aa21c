// Loopback, link-local, unique-local and local-network tests on the bytes, and a parse that
// refuses zones and works on a stack copy instead of allocating.

#include "engine/net/ip_rules.h"

#include <array>
#include <cstring>
#include <system_error>

#include "engine/net/local_ranges.h"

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

namespace {

struct V4Range {
    std::uint32_t base;
    int bits;
    std::uint32_t mask() const { return ~std::uint32_t{0} << (32 - bits); }
};

constexpr std::uint32_t ipv4_of(unsigned a, unsigned b, unsigned c, unsigned d) {
    return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
}

constexpr std::array local_v4_ranges{
    V4Range{ipv4_of(0, 0, 0, 0), 8},     V4Range{ipv4_of(10, 0, 0, 0), 8},    V4Range{ipv4_of(100, 64, 0, 0), 10},
    V4Range{ipv4_of(127, 0, 0, 0), 8},   V4Range{ipv4_of(169, 254, 0, 0), 16}, V4Range{ipv4_of(172, 16, 0, 0), 12},
    V4Range{ipv4_of(192, 0, 0, 0), 24},  V4Range{ipv4_of(192, 168, 0, 0), 16}, V4Range{ipv4_of(198, 18, 0, 0), 15},
    V4Range{ipv4_of(224, 0, 0, 0), 4},   V4Range{ipv4_of(240, 0, 0, 0), 4},
};

using V6Bytes = asio::ip::address_v6::bytes_type;

// The IPv6 range of `prefix` (its first `bytes` bytes) followed by `v4`'s
// addresses in the last four bytes.
IpRange embedded(V6Bytes prefix, const V4Range& range) {
    V6Bytes first = prefix;
    V6Bytes last = prefix;
    const std::uint32_t low = range.base;
    const std::uint32_t high = range.base | ~range.mask();
    for (int i = 0; i < 4; ++i) {
        first[static_cast<std::size_t>(12 + i)] = static_cast<unsigned char>(low >> (24 - 8 * i));
        last[static_cast<std::size_t>(12 + i)] = static_cast<unsigned char>(high >> (24 - 8 * i));
    }
    return {asio::ip::address_v6(first), asio::ip::address_v6(last)};
}

// The IPv6 range whose first `bits` bits (a multiple of two, at most 16)
// are those of `top`.
IpRange v6_prefix(std::uint16_t top, int bits) {
    V6Bytes first{};
    V6Bytes last;
    last.fill(0xFF);
    const std::uint16_t mask = static_cast<std::uint16_t>(0xFFFF << (16 - bits));
    const std::uint16_t low = top & mask;
    const std::uint16_t high = static_cast<std::uint16_t>(low | static_cast<std::uint16_t>(~mask));
    first[0] = static_cast<unsigned char>(low >> 8);
    first[1] = static_cast<unsigned char>(low & 0xFF);
    last[0] = static_cast<unsigned char>(high >> 8);
    last[1] = static_cast<unsigned char>(high & 0xFF);
    return {asio::ip::address_v6(first), asio::ip::address_v6(last)};
}

}  // namespace

bool is_local_network_ipv4(std::uint32_t address) {
    for (const V4Range& range : local_v4_ranges) {
        if ((address & range.mask()) == range.base) return true;
    }
    return false;
}

std::vector<IpRange> local_network_ranges() {
    std::vector<IpRange> ranges;
    const V6Bytes compatible{};
    V6Bytes mapped{};
    mapped[10] = mapped[11] = 0xFF;
    const V6Bytes nat64{0x00, 0x64, 0xFF, 0x9B};
    for (const V4Range& range : local_v4_ranges) {
        ranges.push_back({asio::ip::address_v4(range.base), asio::ip::address_v4(range.base | ~range.mask())});
        for (const V6Bytes& prefix : {compatible, mapped, nat64}) ranges.push_back(embedded(prefix, range));
    }
    V6Bytes one{};
    one[15] = 1;
    ranges.push_back({asio::ip::address_v6(), asio::ip::address_v6(one)});  // the unspecified address and ::1
    ranges.push_back(v6_prefix(0xFF00, 8));
    ranges.push_back(v6_prefix(0xFE80, 10));
    ranges.push_back(v6_prefix(0xFC00, 7));
    return ranges;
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
