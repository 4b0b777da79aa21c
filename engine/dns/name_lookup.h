#pragma once
// The rules every host-name look-up follows: which names stay with the
// system's resolver, how the chosen servers' answer (or silence) becomes
// addresses or a LookupError, and which addresses the adapter can reach.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_hooks.h"
#include "engine/dns/dns_resolver.h"
#include "engine/dns/lookup_error.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

// Names always asked of the system's resolver: a single label (trailing
// dots aside), or a name under localhost, local, lan, home.arpa or internal.
// Byte for byte: the caller lower-cases the name.
bool is_local_name(std::string_view name);

// The addresses the binding can reach, in order. When some were given and
// none is left: Adapter with the binding's refusal of the first one.
std::expected<std::vector<asio::ip::address>, LookupError> filter_for_adapter(
    std::vector<asio::ip::address> addresses, const AdapterBinding& binding);

// Asks the built resolver for `host`. No addresses, or the answer that the
// name does not exist, is NoSuchName and final. Any other failure is
// Unreachable with the resolver's text, unless the choice falls back: then
// the system's resolver answers (possibly with no address), or its failure
// is Unreachable with the system's text. `port` serves the system's call.
asio::awaitable<std::expected<std::vector<asio::ip::address>, LookupError>> ask_dns_servers(
    DnsResolver resolver, DnsConfig config, std::string host, std::uint16_t port);

// The look-up of connections the engine opens itself (FTP): an IP address
// as such; local names and System through the system's resolver; anything
// else through a resolver built for this call alone. No time limit, no
// pinned names, no reordering.
asio::awaitable<std::expected<std::vector<asio::ip::address>, LookupError>> resolve_host(
    std::string host, std::uint16_t port, DnsConfig config, std::vector<DerCertificate> extra_roots,
    AdapterBinding binding, DnsHooks hooks = {});

}  // namespace harvel::engine
