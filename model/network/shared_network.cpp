#include "model/network/shared_network.h"

#include "model/network/network_equality.h"
#include "model/network/shared_slot.h"
#include "model/network/tool_network.h"

namespace harvel::model {

namespace {

SharedSlot<engine::ProxyChoice>& proxy_slot() {
    static SharedSlot<engine::ProxyChoice> slot;
    return slot;
}

SharedSlot<engine::DnsConfig>& dns_slot() {
    static SharedSlot<engine::DnsConfig> slot;
    return slot;
}

SharedSlot<engine::AdapterBinding>& binding_slot() {
    static SharedSlot<engine::AdapterBinding> slot{engine::AdapterBinding::none()};
    return slot;
}

}  // namespace

bool set_shared_proxy(const engine::ProxyChoice& proxy) {
    set_tool_proxy(proxy);
    return proxy_slot().store_if_changed(proxy, same_proxy);
}

bool set_shared_dns(const engine::DnsConfig& dns) {
    const bool stored = dns_slot().store_if_changed(dns, same_value<engine::DnsConfig>);
    set_tool_dns(dns);
    return stored;
}

bool set_adapter_binding(const engine::AdapterBinding& binding) {
    const bool stored = binding_slot().store_if_changed(binding, same_value<engine::AdapterBinding>);
    set_tool_network(binding);
    return stored;
}

engine::AdapterBinding current_adapter_binding() {
    return binding_slot().copy().value_or(engine::AdapterBinding::none());
}

engine::DownloadOptions net_config_snapshot() {
    const engine::ProxyChoice proxy =
        proxy_slot().copy().value_or(engine::ProxyChoice{.mode = engine::ProxyChoice::System{}, .login = {}});
    engine::DnsConfig dns = dns_slot().copy().value_or(engine::DnsConfig{});
    engine::AdapterBinding binding = current_adapter_binding();
    engine::DownloadOptions options = tool_fetch_options(proxy);
    options.dns = std::move(dns);
    options.adapter = std::move(binding);
    return options;
}

}  // namespace harvel::model
