#pragma once
// The built-in table of public DNS services the user can pick by name.

#include <array>
#include <span>
#include <string_view>

#include "engine/dns/dns_config.h"

namespace harvel::engine {

struct DnsProvider {
    std::string_view id;  // lower case; stored in the settings and typed on the command line
    std::string_view display_name;              // shown to the user
    std::array<std::string_view, 4> addresses;  // two IPv4, then two IPv6
    std::string_view tls_name;                  // what the DNS-over-TLS certificate shows
    std::string_view doh_url;                   // "https://" host and path

    // False only for NextDNS asked in plain DNS: its plain servers cannot
    // tell one user's configuration from another's.
    bool offers(DnsProtocol protocol) const;
};

// The five rows, in the order the options dialog lists them.
std::span<const DnsProvider> dns_providers();

// The first row whose id equals `id` byte for byte (no trimming, no case
// folding); null when none does.
const DnsProvider* find_dns_provider(std::string_view id);

// A NextDNS configuration ID, after trimming: empty, or six characters each
// a digit or a letter a-f in either case.
bool is_nextdns_id(std::string_view text);

}  // namespace harvel::engine
