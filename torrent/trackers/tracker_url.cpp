#include "torrent/trackers/tracker_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "engine/whatwg/whatwg_host.h"

namespace harvel::torrent {
namespace {

struct Range {
    std::uint32_t base;
    int bits;
};

constexpr std::uint32_t v4(unsigned a, unsigned b, unsigned c, unsigned d) { return (a << 24) | (b << 16) | (c << 8) | d; }

constexpr Range local_ranges[] = {
    {v4(0, 0, 0, 0), 8},     {v4(10, 0, 0, 0), 8},    {v4(100, 64, 0, 0), 10}, {v4(127, 0, 0, 0), 8},
    {v4(169, 254, 0, 0), 16}, {v4(172, 16, 0, 0), 12}, {v4(192, 0, 0, 0), 24},  {v4(192, 168, 0, 0), 16},
    {v4(198, 18, 0, 0), 15}, {v4(224, 0, 0, 0), 4},   {v4(240, 0, 0, 0), 4},
};

bool in_range(std::uint32_t address, Range range) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
    return (address & mask) == range.base;
}

std::uint32_t last_32_bits(const Ipv6Address& a) {
    return (std::uint32_t{a[12]} << 24) | (std::uint32_t{a[13]} << 16) | (std::uint32_t{a[14]} << 8) | a[15];
}

bool zero_bytes(const Ipv6Address& a, std::size_t from, std::size_t to) {
    return std::all_of(a.begin() + static_cast<std::ptrdiff_t>(from), a.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::uint8_t b) { return b == 0; });
}

bool host_name_ok(std::string_view host) {
    while (host.ends_with('.')) host.remove_suffix(1);
    const std::string name = engine::ascii_lower(host);
    return name != "localhost" && !name.ends_with(".localhost") && !name.ends_with(".local");
}

}  // namespace

bool is_public_address(std::uint32_t ipv4) {
    return std::ranges::none_of(local_ranges, [&](Range range) { return in_range(ipv4, range); });
}

bool is_public_address(const Ipv6Address& ipv6) {
    const std::uint32_t tail = last_32_bits(ipv6);
    const bool first_96_zero = zero_bytes(ipv6, 0, 12);
    if (first_96_zero && tail > 1) return is_public_address(tail);
    constexpr std::uint8_t nat64[12] = {0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
    if (std::equal(std::begin(nat64), std::end(nat64), ipv6.begin())) return is_public_address(tail);
    if (first_96_zero) return false;  // :: and ::1
    if (ipv6[0] == 0xff || (ipv6[0] & 0xfe) == 0xfc || (ipv6[0] == 0xfe && (ipv6[1] & 0xc0) == 0x80)) return false;
    if (zero_bytes(ipv6, 0, 10) && ipv6[10] == 0xff && ipv6[11] == 0xff) return is_public_address(tail);
    return true;
}

namespace {

// A host that is neither on this computer nor on the local network.
bool public_host(const engine::Url& url) {
    const std::string& host = url.host();
    if (host.empty()) return false;
    if (host.find(':') != std::string::npos) {
        Ipv6Address bytes{};
        if (inet_pton(AF_INET6, host.c_str(), bytes.data()) != 1) return false;
        return is_public_address(bytes);
    }
    if (const auto ipv4 = engine::whatwg::parse_ipv4(host)) return is_public_address(*ipv4);
    return host_name_ok(host);
}

bool web_scheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

bool tracker_url_ok(std::string_view address, bool refuse_udp) {
    const auto url = engine::Url::parse(engine::trim_white_space(address));
    if (!url) return false;
    if (url->scheme() == "udp" ? refuse_udp : !web_scheme(url->scheme())) return false;
    return public_host(*url);
}

bool web_seed_url_ok(std::string_view address) {
    const auto url = engine::Url::parse(engine::trim_white_space(address));
    return url && web_scheme(url->scheme()) && public_host(*url);
}

}  // namespace harvel::torrent
