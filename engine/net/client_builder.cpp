// The system's proxy kept only where curl could use it and the binding
// allows it; no local address when the first hop is this computer.

#include "engine/net/client_builder.h"

#include "engine/dns/client_resolver.h"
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

RouteAnswer direct(const Url&) { return std::nullopt; }

// One proxy for every address and scheme.
class FixedRoute {
public:
    explicit FixedRoute(ProxyRoute route) : route_(std::move(route)) {}
    RouteAnswer operator()(const Url&) const { return route_; }

private:
    ProxyRoute route_;
};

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

std::expected<ClientSettings, AdapterError> client_builder_for_url(DnsConfig dns,
                                                                   AdapterBinding binding,
                                                                   std::string_view url) {
    ClientSettings builder;
    builder.resolver = client_resolver_for_clients(std::move(dns), binding);
    if (std::holds_alternative<AdapterBinding::None>(binding.state)) {
        builder.proxy_for = system_proxy_route();
        return builder;
    }
    const auto target = Url::parse(url);
    if (!target)
        return std::unexpected(AdapterError{AdapterError::Down{binding.name().value_or("")}});
    if (auto allowed = adapter_binding_for_url(binding, target->host()); !allowed) {
        return std::unexpected(std::move(allowed.error()));
    }

    builder.proxy_for = direct;
    bool first_hop_here = is_loopback_host(target->host());
    if (const auto proxy = system_proxy_for_url(*target)) {
        bool loopback_proxy = false;
        if (auto checked = proxy_check(*proxy, true, loopback_proxy, binding); !checked) {
            return std::unexpected(std::move(checked.error()));
        }
        ProxyRoute route{.address = *proxy};
        if (proxy_endpoint(route)) {
            builder.proxy_for = FixedRoute(std::move(route));
            first_hop_here = first_hop_here || loopback_proxy;
        }
    }
    if (auto bound = bind_builder_to_adapter(builder, binding, first_hop_here); !bound) {
        return std::unexpected(std::move(bound.error()));
    }
    return builder;
}

}  // namespace harvel::engine
