/*
 * Copies the stored proxy, DNS and adapter choices into the process's shared network settings,
 * which the report job's connections use later.
 */
#include "app/crashui/monitor_network.h"

#include "app/netwatch/adapter_watch.h"
#include "engine/net/adapter_binding.h"
#include "model/network/dns_choice.h"
#include "model/network/proxy_choices.h"
#include "model/network/shared_network.h"
#include "model/store/store.h"

namespace harvel::app {

void publish_monitor_network(const model::Settings& settings) {
    model::set_shared_proxy(model::proxy_choice(settings));
    model::set_shared_dns(model::dns_config(settings));
    // An empty name leaves the adapter binding untouched; otherwise the name is looked up among
    // the adapters that are up now.
    if (!settings.net_adapter.empty())
        model::set_adapter_binding(engine::find_adapter(settings.net_adapter, adapters_up()));
}

// No folder is passed in, so crash_monitor_main sets the data folder before this call.
void publish_stored_network_settings() {
    if (const auto settings = model::store::load_settings()) publish_monitor_network(*settings);
}

}  // namespace harvel::app
