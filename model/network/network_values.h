#pragma once
// The three network values kept process-wide, each in a slot of its own
// lock: the proxy, the DNS choice and the adapter binding. The shared
// values of the program's own connections and the tools' copies are two
// such sets.

#include "engine/dns/dns_config.h"
#include "engine/net/adapter_binding.h"
#include "engine/net/proxy_choice.h"
#include "model/network/network_equality.h"
#include "model/network/shared_slot.h"

namespace harvel::model {

struct NetworkValues {
    SharedSlot<engine::ProxyChoice> proxy;
    SharedSlot<engine::DnsConfig> dns;
    SharedSlot<engine::AdapterBinding> binding;

    bool store(const engine::ProxyChoice& value) { return proxy.store_if_changed(value, same_proxy); }
    bool store(const engine::DnsConfig& value) {
        return dns.store_if_changed(value, same_value<engine::DnsConfig>);
    }
    bool store(const engine::AdapterBinding& value) {
        return binding.store_if_changed(value, same_value<engine::AdapterBinding>);
    }
};

}  // namespace harvel::model
