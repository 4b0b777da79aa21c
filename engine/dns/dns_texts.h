#pragma once
// The DNS texts the user reads in the interface language. They pass through
// the text lookup once there is one; until then they are the English texts,
// all made here.

#include <string>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_provider.h"

namespace harvel::engine {

// "plain DNS", "DNS over TLS", "DNS over HTTPS".
std::string dns_protocol_text(DnsProtocol protocol);

// A table row's label: "Quad9 (DNS over TLS)".
std::string provider_label(const DnsProvider& row, DnsProtocol protocol);

}  // namespace harvel::engine
