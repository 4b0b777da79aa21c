#pragma once
// The network settings the external tools follow: kept process-wide here
// for the tool processes and their relay, which read them when they start.
// Also the options of the program's own fetches for the tools.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/dns/dns_config.h"
#include "engine/download.h"
#include "engine/net/adapter_binding.h"
#include "engine/net/proxy_choice.h"

namespace harvel::model {

// What the program calls itself when it fetches on its own behalf.
inline constexpr std::string_view program_user_agent = "Harvel/0.5.3";

// Stored only when it differs from the value held (true then).
bool set_tool_proxy(const engine::ProxyChoice& proxy);
bool set_tool_dns(const engine::DnsConfig& dns);
bool set_tool_network(const engine::AdapterBinding& binding);

// Called on the setter's thread each time set_tool_network stores a new
// binding, for the rest of the process: the tools' relay listens, so that
// no open tunnel outlives the binding it was opened under.
void listen_tool_network(std::function<void()> listener);

// Nothing before the first call of the setter (tool_dns aside).
std::optional<engine::ProxyChoice> tool_proxy();
// The system's resolver until a choice is stored.
engine::DnsConfig tool_dns();
std::optional<engine::AdapterBinding> tool_network();

// The engine's defaults with the program's own agent and this proxy.
engine::DownloadOptions tool_fetch_options(const engine::ProxyChoice& proxy);

}  // namespace harvel::model
