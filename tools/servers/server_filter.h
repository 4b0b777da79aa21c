#pragma once
// Before yt-dlp downloads from a video site's info JSON, the formats whose
// media server this computer cannot reach move to a sibling server that
// answers, and those with no such sibling are taken out. The checks follow
// the tools' network settings; with a proxy in force the connection check
// is left out and the probe through the proxy decides.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/proc/apply_network.h"
#include "tools/servers/server_checker.h"

namespace harvel::tools {

struct ServerFilterOutcome {
    // (unreachable host, host used instead), each pair once, in format order.
    std::vector<std::pair<std::string, std::string>> rerouted;
    // `format_label` of each format taken out, in format order.
    std::vector<std::string> left_out;
    bool operator==(const ServerFilterOutcome&) const = default;
};

// Changes `info` in place. With `enabled` off, or when no host needs a
// new route, nothing changes. Throws std::runtime_error when its runtime
// or a check thread cannot be started.
ServerFilterOutcome filter_by_reachable_servers(nlohmann::json& info, const std::set<std::string>& known_unreachable,
                                                bool enabled, const ToolNetworkSettings& network,
                                                const ServerFilterConfig& config = {});

}  // namespace harvel::tools
