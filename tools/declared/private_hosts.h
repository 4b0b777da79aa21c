#pragma once
// Whether an address leads to this computer or a private network, so that
// a page on the internet can never send a look-up there: by the host as
// written, and, for a name, by the addresses the tools' DNS choice gives it.

#include <asio/ip/address.hpp>
#include <chrono>

#include "engine/async/runtime.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/proc/apply_network.h"

namespace harvel::tools {

// A name's look-up is given up after this; the name then counts as written.
inline constexpr std::chrono::seconds private_lookup_limit{10};

// 0.0.0.0, 10/8, 127/8, 169.254/16, 172.16/12, 192.168/16; ::, ::1,
// fc00::/7, fe80::/10; an IPv4-mapped address by its IPv4 rules.
bool is_private_ip(const asio::ip::address& address);

// As written: an IP address by is_private_ip, a name when it is
// "localhost" or under ".localhost" (trailing dots and case aside).
bool is_private_host(const engine::WhatwgUrl& url);

// is_private_host, or a name one of whose addresses is private. A name
// that does not resolve counts as written. From a thread outside `runtime`.
bool resolves_to_private_host(const engine::WhatwgUrl& url, engine::Runtime& runtime,
                              const ToolNetworkSettings& network);

}  // namespace harvel::tools
