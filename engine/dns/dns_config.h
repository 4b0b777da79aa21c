#pragma once
// The DNS choice of a download: the system's resolver, or servers the engine
// asks itself over TCP, TLS or HTTPS (never UDP). The resolver that acts on
// it lives beside this file.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harvel::engine {

struct DnsProvider;

// How a chosen service is asked. Stored as one byte.
enum class DnsProtocol : std::uint8_t { Plain = 0, Tls = 1, Https = 2 };

inline constexpr std::uint16_t plain_dns_port = 53;
inline constexpr std::uint16_t dns_over_tls_port = 853;
// Used when a DNS-over-HTTPS address names no port.
inline constexpr std::uint16_t dns_over_https_port = 443;

struct SocketAddress {
    asio::ip::address ip{};
    std::uint16_t port = 0;

    bool operator==(const SocketAddress&) const = default;
};

struct DnsConfig {
    struct System {
        bool operator==(const System&) const = default;
    };
    struct Plain {
        std::vector<SocketAddress> servers;
        bool operator==(const Plain&) const = default;
    };
    struct Tls {
        std::string tls_name;  // the name the servers' certificates must show
        std::vector<SocketAddress> servers;
        bool operator==(const Tls&) const = default;
    };
    struct Https {
        std::string url;  // an "https://" address
        // Connected to instead of resolving the address's host; ignored when
        // that host is an IP address itself.
        std::vector<asio::ip::address> servers;
        bool operator==(const Https&) const = default;
    };

    std::variant<System, Plain, Tls, Https> mode;
    // Names the choice in messages: "Quad9 (DNS over TLS)", "your DNS (plain
    // DNS)"; empty for System, whose messages say "the system's DNS".
    std::string label;
    // Ask the system's resolver when the servers give no answer (an answer
    // that the name does not exist is an answer). Always false for System.
    bool fallback = false;

    // A table row asked with `protocol`. The configuration ID only counts for
    // NextDNS, and only when it is not blank. Check row.offers(protocol) first.
    static DnsConfig from_provider(const DnsProvider& row, DnsProtocol protocol,
                                   std::string_view configuration_id, bool fallback,
                                   std::string label);

    bool operator==(const DnsConfig&) const = default;
};

}  // namespace harvel::engine
