#include "model/network/tool_network.h"

#include "model/network/network_values.h"

namespace harvel::model {

namespace {

NetworkValues& tools() {
    static NetworkValues values;
    return values;
}

}  // namespace

bool set_tool_proxy(const engine::ProxyChoice& proxy) { return tools().store(proxy); }

bool set_tool_dns(const engine::DnsConfig& dns) { return tools().store(dns); }

bool set_tool_network(const engine::AdapterBinding& binding) { return tools().store(binding); }

std::optional<engine::ProxyChoice> tool_proxy() { return tools().proxy.copy(); }
std::optional<engine::DnsConfig> tool_dns() { return tools().dns.copy(); }
std::optional<engine::AdapterBinding> tool_network() { return tools().binding.copy(); }

engine::DownloadOptions tool_fetch_options(const engine::ProxyChoice& proxy) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.set_user_agent(std::string(program_user_agent));
    options.proxy = proxy;
    return options;
}

}  // namespace harvel::model
