#pragma once
// `get --dns`: the DNS that looks the download's names up. A choice made on
// the command line never falls back to the system's resolver.

#include <expected>
#include <string>
#include <string_view>

#include "engine/dns/dns_config.h"

namespace harvel::cli {

// "system" (any case) or nothing; a service and how to ask it
// ("quad9-tls"); an "https://" address; or a list of server addresses.
std::expected<engine::DnsConfig, std::string> parse_dns_arg(std::string_view text);

}  // namespace harvel::cli
