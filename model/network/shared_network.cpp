/*
 * Holds the proxy, DNS choice and adapter binding for the program's own connections in one static
 * set and forwards each to the tools. The setters store into that set, and net_config_snapshot
 * copies it out into fresh options. A setter forwards its value even when the stored one is
 * unchanged, and its result speaks only of the shared set, not of the tools' copies.
 */
#include "model/network/shared_network.h"

#include "model/network/network_values.h"
#include "model/network/tool_network.h"

namespace harvel::model {

namespace {

// Not bound until the first binding is stored; the others start empty.
NetworkValues& shared() {
    static NetworkValues values{.proxy = SharedSlot<engine::ProxyChoice>(),
                                .dns = SharedSlot<engine::DnsConfig>(),
                                .binding = SharedSlot<engine::AdapterBinding>(engine::AdapterBinding::none())};
    return values;
}

}  // namespace

bool set_shared_proxy(const engine::ProxyChoice& proxy) {
    set_tool_proxy(proxy);
    return shared().store(proxy);
}

bool set_shared_dns(const engine::DnsConfig& dns) {
    const bool stored = shared().store(dns);
    set_tool_dns(dns);
    return stored;
}

bool set_adapter_binding(const engine::AdapterBinding& binding) {
    const bool stored = shared().store(binding);
    set_tool_network(binding);
    return stored;
}

engine::AdapterBinding current_adapter_binding() {
    return shared().binding.copy().value_or(engine::AdapterBinding::none());
}

engine::DownloadOptions net_config_snapshot() {
    const engine::ProxyChoice proxy =
        shared().proxy.copy().value_or(engine::ProxyChoice{.mode = engine::ProxyChoice::System{}, .login = {}});
    engine::DnsConfig dns = shared().dns.copy().value_or(engine::DnsConfig{});
    engine::AdapterBinding binding = current_adapter_binding();
    // The options are created from the proxy first; DNS and adapter are assigned afterwards, so
    // they replace whatever that call left in those two fields.
    engine::DownloadOptions options = tool_fetch_options(proxy);
    options.dns = std::move(dns);
    options.adapter = std::move(binding);
    return options;
}

}  // namespace harvel::model
