/*
 * Holds the proxy, DNS and adapter choices in one process-wide object and hands out copies of
 * them. Each setter returns what the store reports. Only a changed binding goes on to run the
 * registered listeners, and its setter returns after the last of them.
 */
#include "model/network/tool_network.h"

#include <mutex>
#include <vector>

#include "model/network/network_values.h"

namespace harvel::model {

namespace {

NetworkValues& tools() {
    static NetworkValues values;
    return values;
}

struct Listeners {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

Listeners& network_listeners() {
    static Listeners listeners;
    return listeners;
}

}  // namespace

void listen_tool_network(std::function<void()> listener) {
    Listeners& listeners = network_listeners();
    std::lock_guard lock(listeners.mutex);
    listeners.calls.push_back(std::move(listener));
}

bool set_tool_proxy(const engine::ProxyChoice& proxy) { return tools().store(proxy); }

bool set_tool_dns(const engine::DnsConfig& dns) { return tools().store(dns); }

bool set_tool_network(const engine::AdapterBinding& binding) {
    if (!tools().store(binding)) return false;
    std::vector<std::function<void()>> calls;
    {
        // Copied under the lock and called after its release, so a listener may itself call
        // listen_tool_network without deadlocking on this mutex. One added during the calls is
        // first run at the next change.
        Listeners& listeners = network_listeners();
        std::lock_guard lock(listeners.mutex);
        calls = listeners.calls;
    }
    for (const auto& call : calls) call();
    return true;
}

std::optional<engine::ProxyChoice> tool_proxy() { return tools().proxy.copy(); }
engine::DnsConfig tool_dns() { return tools().dns.copy().value_or(engine::DnsConfig{}); }
std::optional<engine::AdapterBinding> tool_network() { return tools().binding.copy(); }

engine::DownloadOptions tool_fetch_options(const engine::ProxyChoice& proxy) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.set_user_agent(std::string(program_user_agent));
    options.proxy = proxy;
    return options;
}

}  // namespace harvel::model
