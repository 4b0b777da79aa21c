#pragma once
// HTTP client settings that keep the adapter rules: the local address of
// the chosen adapter unless the first hop is this computer, and a proxy
// only where the binding can reach it.

#include <expected>
#include <string_view>

#include "engine/http/client_settings.h"
#include "engine/net/adapter_binding.h"
#include "engine/net/route_error.h"

namespace harvel::engine {

// Ties the settings to the bound adapter, or to none when `skip` says the
// first hop is this computer (a loopback target or a loopback proxy) or
// there is no binding. A missing adapter fails even with `skip`.
std::expected<void, AdapterError> bind_builder_to_adapter(ClientSettings& builder,
                                                          const AdapterBinding& binding, bool skip);

// Judges a proxy address text against the binding: a loopback proxy host
// passes, and sets `loopback_proxy` when `contributes`; an IP literal must be
// reachable through the adapter; a host name passes (its addresses face the
// adapter rules when they are resolved). The text is read as the proxy
// itself is, so "127.0.0.1:3128" is the HTTP proxy on 127.0.0.1.
std::expected<void, AdapterError> proxy_check(std::string_view proxy, bool contributes,
                                              bool& loopback_proxy, const AdapterBinding& binding);

// The system's proxy for `url` as a route for the client, asked at every
// hop; a text that is no usable proxy address means a direct connection.
ProxyForUrl system_proxy_route();

}  // namespace harvel::engine
