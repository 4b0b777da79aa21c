// A public service's row made into a DNS choice, a NextDNS configuration ID
// folded into its TLS name or its DNS-over-HTTPS address.

#include "engine/dns/dns_config.h"

#include "engine/dns/dns_provider.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {
namespace {

// Builds a DnsConfig from a table row, a protocol and an optional configuration ID; it asks no
// server. The row's address texts are parsed first, and one that does not parse is dropped, so
// fewer servers than texts can result. Plain and Tls pair each address with its fixed port, while
// Https keeps bare addresses beside a URL.
std::vector<asio::ip::address> row_addresses(const DnsProvider& row) {
    std::vector<asio::ip::address> addresses;
    for (const std::string_view text : row.addresses) {
        if (const auto address = parse_ip(text)) addresses.push_back(*address);
    }
    return addresses;
}

std::vector<SocketAddress> on_port(const std::vector<asio::ip::address>& addresses,
                                   std::uint16_t port) {
    std::vector<SocketAddress> servers;
    servers.reserve(addresses.size());
    for (const auto& address : addresses) servers.push_back({address, port});
    return servers;
}

}  // namespace

DnsConfig DnsConfig::from_provider(const DnsProvider& row, DnsProtocol protocol,
                                   std::string_view configuration_id, bool fallback,
                                   std::string label) {
    const std::vector<asio::ip::address> addresses = row_addresses(row);
    const std::string_view id = trim_white_space(configuration_id);
    // A blank ID counts as none after trimming, and an ID given with another service's row is
    // ignored.
    const bool id_in_use = row.id == "nextdns" && !id.empty();

    // System only fills the variant until the switch replaces it.
    DnsConfig config{.mode = System{}, .label = std::move(label), .fallback = fallback};
    switch (protocol) {
        case DnsProtocol::Plain:
            config.mode = Plain{on_port(addresses, plain_dns_port)};
            break;
        case DnsProtocol::Tls: {
            // The ID becomes the leftmost label: "abc123" gives "abc123.dns.nextdns.io".
            std::string name = id_in_use ? std::string(id) + "." + std::string(row.tls_name)
                                         : std::string(row.tls_name);
            config.mode = Tls{std::move(name), on_port(addresses, dns_over_tls_port)};
            break;
        }
        case DnsProtocol::Https: {
            std::string url = id_in_use ? std::string(row.doh_url) + "/" + std::string(id)
                                        : std::string(row.doh_url);
            config.mode = Https{std::move(url), addresses};
            break;
        }
    }
    return config;
}

}  // namespace harvel::engine
