// The system's proxy kept only where curl could use it and the binding
// allows it; no local address when the first hop is this computer.

#include "engine/net/client_builder.h"

#include "engine/http/proxy_options.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/ip_rules.h"
#include "engine/net/system_proxy.h"
#include "engine/url.h"

namespace harvel::engine {
namespace {

using RouteAnswer = std::expected<std::optional<ProxyRoute>, ClientError>;

RouteAnswer system_route_for(const Url& url) {
    auto text = system_proxy_for_url(url);
    if (!text) return std::nullopt;
    ProxyRoute route{.address = std::move(*text)};
    // An unusable variable must not stop every request: curl would ignore it.
    if (!proxy_endpoint(route)) return std::nullopt;
    return route;
}

}  // namespace

ProxyForUrl system_proxy_route() { return system_route_for; }

std::expected<void, AdapterError> bind_builder_to_adapter(ClientSettings& builder,
                                                          const AdapterBinding& binding,
                                                          bool skip) {
    auto local = builder_local_address(binding, skip);
    if (!local) return std::unexpected(std::move(local.error()));
    // The transport binds every socket to the adapter it is given; no
    // adapter means no local address.
    builder.adapter = *local ? binding : AdapterBinding::none();
    return {};
}

std::expected<void, AdapterError> proxy_check(std::string_view proxy, bool contributes,
                                              bool& loopback_proxy, const AdapterBinding& binding) {
    const auto url = parse_proxy_address(proxy);
    const std::string host = url ? url->host() : std::string();
    if (is_loopback_host(host)) {
        if (contributes) loopback_proxy = true;
        return {};
    }
    if (const auto ip = parse_ip(host)) return adapter_binding_for_ip(binding, *ip);
    return {};
}

}  // namespace harvel::engine
