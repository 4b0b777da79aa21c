#pragma once
// A tool command made to follow the user's network choices: through the
// tools' relay when an adapter is chosen, else through the user's proxy,
// the system's proxy or the proxy script's answer for the command's
// target. A password only ever reaches the child through its environment,
// which other users cannot read.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/adapter_binding.h"
#include "engine/net/proxy_choice.h"
#include "engine/pac/pac_environment.h"
#include "tools/proc/proc_error.h"
#include "tools/relay/tool_relay.h"
#include "tools/tool_command.h"

namespace harvel::tools {

enum class ToolKind { YtDlp, GalleryDl };

// The tools' settings as they stand when the command is built; the relay
// asks `relay_source` anew at each of its connections.
struct ToolNetworkSettings {
    engine::AdapterBinding binding;
    engine::ProxyChoice proxy;
    relay::NetworkSource relay_source;
    engine::PacEnvironment pac{};  // what a proxy script's look-ups use
};

// The arguments to add to the command; its environment is changed here.
// Route when the chosen adapter is gone, StartFailed when the relay cannot
// start; the command is then left as it was.
std::expected<std::vector<std::string>, ProcError> apply_network(ToolCommand& command, ToolKind kind,
                                                                 std::optional<std::string_view> target,
                                                                 const ToolNetworkSettings& settings);

// Sets the six proxy variables to `proxy` and removes NO_PROXY, no_proxy.
void set_proxy_variables(ToolCommand& command, const std::string& proxy);

}  // namespace harvel::tools
