// A download's options as a caller begins them: the current browser agent,
// whether the agent is still ours to choose, the connections held to 1-128.

#include <algorithm>
#include <cctype>

#include "engine/download.h"
#include "engine/web/user_agent.h"

namespace harvel::engine {

DownloadOptions DownloadOptions::defaults() {
    DownloadOptions options;
    options.user_agent = current_user_agent();
    return options;
}

void DownloadOptions::set_user_agent(std::string agent) {
    user_agent = std::move(agent);
    agent_automatic = false;
}

bool DownloadOptions::agent_is_automatic() const {
    return agent_automatic || user_agent == legacy_browser_agent;
}

std::uint32_t DownloadOptions::connection_count() const {
    return std::clamp<std::uint32_t>(connections, 1, 128);
}

}  // namespace harvel::engine
