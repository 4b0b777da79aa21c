// The protocols' names, and a service's label as in "Quad9 (DNS over TLS)".

#include "engine/dns/dns_texts.h"

namespace harvel::engine {

std::string dns_protocol_text(DnsProtocol protocol) {
    switch (protocol) {
        case DnsProtocol::Plain:
            return "plain DNS";
        case DnsProtocol::Tls:
            return "DNS over TLS";
        case DnsProtocol::Https:
            return "DNS over HTTPS";
    }
    return "plain DNS";
}

std::string provider_label(const DnsProvider& row, DnsProtocol protocol) {
    return std::string(row.display_name) + " (" + dns_protocol_text(protocol) + ")";
}

}  // namespace harvel::engine
