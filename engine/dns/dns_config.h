#pragma once
// The DNS choice of a download: the system's resolver, or servers the engine
// asks itself over TCP, TLS or HTTPS (never UDP). The resolver that acts on
// it lives beside this file.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace harvel::engine {

struct SocketAddress {
    std::string ip;  // IPv4 or IPv6 text
    std::uint16_t port = 0;
    bool operator==(const SocketAddress&) const = default;
};

enum class DnsProtocol : std::uint8_t { Plain, Tls, Https };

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
        std::string url;                   // an "https://" address
        std::vector<std::string> servers;  // addresses to connect to instead of resolving
        bool operator==(const Https&) const = default;
    };

    std::variant<System, Plain, Tls, Https> mode;
    std::string label;      // names the choice in messages; empty for System
    bool fallback = false;  // ask the system's resolver when the servers give no answer

    bool operator==(const DnsConfig&) const = default;
};

}  // namespace harvel::engine
