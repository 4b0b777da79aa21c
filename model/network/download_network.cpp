/*
 * Fills in the network part of a download's options from the settings, the request and the
 * process-wide adapter binding, overwriting DNS, proxy, adapter and connections but setting the
 * user agent only when the request or the settings supply one.
 */
#include "model/network/download_network.h"

#include "ipc/request.h"
#include "model/network/agent_choice.h"
#include "model/network/dns_choice.h"
#include "model/network/proxy_choices.h"
#include "model/network/shared_network.h"
#include "model/network/site_choices.h"
#include "model/settings/settings.h"

namespace harvel::model {

void apply_network_choices(engine::DownloadOptions& options, const Settings& settings,
                           const ipc::IpcRequest& request, std::string_view address) {
    options.dns = dns_config(settings);
    options.proxy = proxy_for_request(settings, request);
    options.adapter = current_adapter_binding();
    options.connections = connections_for(settings, address);
    // An empty agent in the request counts as none, so the settings' agent still gets its turn.
    if (request.user_agent && !request.user_agent->empty()) {
        options.set_user_agent(*request.user_agent);
    } else if (auto agent = custom_user_agent(settings)) {
        options.set_user_agent(std::move(*agent));
    }
}

}  // namespace harvel::model
