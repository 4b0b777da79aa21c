#pragma once
// Turning a DNS choice other than the system's into a working resolver.

#include <asio/awaitable.hpp>
#include <expected>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_hooks.h"
#include "engine/dns/dns_resolver.h"
#include "engine/dns/lookup_error.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

// The servers the binding can reach, IPv4 ones first, each with its
// transport; the TLS configuration with `extra_roots` (made in every mode);
// the hosts file. A DNS-over-HTTPS address with a host name and no servers
// is looked up through the system's resolver here. Every failure is final
// for the caller: ClientResolver keeps it and never builds again.
asio::awaitable<std::expected<DnsResolver, LookupError>> build_resolver(
    DnsConfig config, std::vector<DerCertificate> extra_roots, AdapterBinding binding,
    DnsHooks hooks = {});

}  // namespace harvel::engine
