#include "app/netwatch/tool_settings.h"

#include <mutex>

#include "app/help/guides.h"
#include "model/network/cookie_browser.h"
#include "model/network/tool_network.h"
#include "tools/gallery/gallery_agent.h"
#include "tools/relay/relay_slot.h"

namespace harvel::app {
namespace {

tools::relay::ToolNetwork current_network() {
    return {.binding = model::tool_network().value_or(engine::AdapterBinding::none()), .dns = model::tool_dns()};
}

}  // namespace

tools::ToolNetworkSettings tool_network_settings() {
    static std::once_flag hooked;
    std::call_once(hooked, [] { model::listen_tool_network([] { tools::relay::tool_relay_slot().network_changed(); }); });
    return {.binding = model::tool_network().value_or(engine::AdapterBinding::none()),
            .proxy = model::tool_proxy().value_or(engine::ProxyChoice{}),
            .relay_source = current_network,
            .pac = {.dns = model::tool_dns()}};
}

tools::ToolSettings tool_settings() {
    const auto browser = model::cookie_browser();
    return {.network = tool_network_settings(),
            .cookie_browser = browser ? std::optional(model::cookie_spec(*browser)) : std::nullopt};
}

std::string gallery_dl_user_agent() {
    return tools::gallery_dl_user_agent(model::program_user_agent, help::project_address());
}

}  // namespace harvel::app
