// The services' published addresses, TLS names and DNS-over-HTTPS addresses,
// and the look-up by id; NextDNS is offered over TLS and HTTPS only.

#include "engine/dns/dns_provider.h"

#include <algorithm>
#include <array>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

constexpr std::string_view nextdns_id = "nextdns";

// Each service's published resolvers. NextDNS's DoH address has no path:
// a configuration ID is appended to it as one.
constexpr std::array<DnsProvider, 5> providers{{
    {"cloudflare",
     "Cloudflare",
     {"1.1.1.1", "1.0.0.1", "2606:4700:4700::1111", "2606:4700:4700::1001"},
     "cloudflare-dns.com",
     "https://cloudflare-dns.com/dns-query"},
    {"google",
     "Google",
     {"8.8.8.8", "8.8.4.4", "2001:4860:4860::8888", "2001:4860:4860::8844"},
     "dns.google",
     "https://dns.google/dns-query"},
    {"quad9",
     "Quad9",
     {"9.9.9.9", "149.112.112.112", "2620:fe::fe", "2620:fe::9"},
     "dns.quad9.net",
     "https://dns.quad9.net/dns-query"},
    {"adguard",
     "AdGuard",
     {"94.140.14.14", "94.140.15.15", "2a10:50c0::ad1:ff", "2a10:50c0::ad2:ff"},
     "dns.adguard-dns.com",
     "https://dns.adguard-dns.com/dns-query"},
    {nextdns_id,
     "NextDNS",
     {"45.90.28.0", "45.90.30.0", "2a07:a8c0::", "2a07:a8c1::"},
     "dns.nextdns.io",
     "https://dns.nextdns.io"},
}};

bool is_hex_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool DnsProvider::offers(DnsProtocol protocol) const {
    return !(id == nextdns_id && protocol == DnsProtocol::Plain);
}

std::span<const DnsProvider> dns_providers() {
    return providers;
}

const DnsProvider* find_dns_provider(std::string_view id) {
    const auto row = std::find_if(providers.begin(), providers.end(),
                                  [id](const DnsProvider& p) { return p.id == id; });
    return row == providers.end() ? nullptr : &*row;
}

bool is_nextdns_id(std::string_view text) {
    const std::string_view id = trim_white_space(text);
    return id.empty() ||
           (id.size() == 6 && std::all_of(id.begin(), id.end(), is_hex_letter_or_digit));
}

}  // namespace harvel::engine
