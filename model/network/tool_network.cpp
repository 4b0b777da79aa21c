#include "model/network/tool_network.h"

#include "model/network/network_equality.h"
#include "model/network/shared_slot.h"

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

SharedSlot<engine::AdapterBinding>& network_slot() {
    static SharedSlot<engine::AdapterBinding> slot;
    return slot;
}

}  // namespace

bool set_tool_proxy(const engine::ProxyChoice& proxy) { return proxy_slot().store_if_changed(proxy, same_proxy); }

bool set_tool_dns(const engine::DnsConfig& dns) { return dns_slot().store_if_changed(dns, same_value<engine::DnsConfig>); }

bool set_tool_network(const engine::AdapterBinding& binding) {
    return network_slot().store_if_changed(binding, same_value<engine::AdapterBinding>);
}

std::optional<engine::ProxyChoice> tool_proxy() { return proxy_slot().copy(); }
std::optional<engine::DnsConfig> tool_dns() { return dns_slot().copy(); }
std::optional<engine::AdapterBinding> tool_network() { return network_slot().copy(); }

engine::DownloadOptions tool_fetch_options(const engine::ProxyChoice& proxy) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.set_user_agent(std::string(program_user_agent));
    options.proxy = proxy;
    return options;
}

}  // namespace harvel::model
