#pragma once
// The rules every connection maker applies to the adapter binding: which
// targets it can reach, which DNS servers stay usable, and which local
// address a client is bound to.

#include <asio/ip/address.hpp>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/adapter_binding.h"
#include "engine/net/route_error.h"

namespace harvel::engine {

// Nothing when a connection to `target` may go through the binding.
// Loopback targets pass every Bound binding (they are never bound); under
// Missing nothing passes, loopback included.
std::expected<void, AdapterError> adapter_binding_for_ip(const AdapterBinding& binding,
                                                         const asio::ip::address& target);

// The same check for a request address before its host is resolved. `host`
// is the parsed address's host as the URL parser gives it (an IPv6 literal
// may keep its brackets), empty when it has none. A host name passes None
// and Bound: its resolved addresses face adapter_binding_for_ip.
std::expected<void, AdapterError> adapter_binding_for_url(const AdapterBinding& binding,
                                                          std::string_view host);

// The DNS servers that stay usable: under Bound, loopback servers and those
// of the local family, in order; otherwise all of them.
std::vector<asio::ip::address> servers_for_adapter(const AdapterBinding& binding,
                                                   std::span<const asio::ip::address> servers);

// The local address an HTTP client must be bound to: nothing for None, or
// when `skip` says the first hop is this computer; the IPv4 address, else
// the IPv6 one, for Bound. Missing fails with Down even when `skip` is set.
std::expected<std::optional<asio::ip::address>, AdapterError> builder_local_address(
    const AdapterBinding& binding, bool skip);

// "localhost" (any ASCII case), 127.0.0.0/8 or ::1, after every leading and
// trailing bracket is stripped. Names under .localhost are not.
bool is_loopback_host(std::string_view host);

}  // namespace harvel::engine
