// The detected browser's agent behind a reader-writer lock, the built-in
// browser agent standing in for it.

#include "engine/web/user_agent.h"

#include <mutex>
#include <shared_mutex>

namespace harvel::engine {

namespace {

struct AgentTable {
    std::shared_mutex mutex;
    std::string detected;  // the default browser's agent; empty: none found
    std::optional<BrowserFamily> family;
};

// Never destroyed: the default browser's detection thread, which the
// command line waits for a bounded while only, may still set its agent while
// the process exits and the statics go.
AgentTable& agent_table() {
    static AgentTable& table = *new AgentTable;
    return table;
}

}  // namespace

std::string current_user_agent() {
    auto& table = agent_table();
    std::shared_lock lock(table.mutex);
    return table.detected.empty() ? std::string(default_browser_agent) : table.detected;
}

std::optional<BrowserFamily> detected_browser_family() {
    auto& table = agent_table();
    std::shared_lock lock(table.mutex);
    return table.family;
}

void set_browser_profile(std::optional<DetectedBrowser> browser) {
    std::string agent = browser ? browser_agent(*browser) : std::string();
    auto& table = agent_table();
    std::unique_lock lock(table.mutex);
    table.detected = std::move(agent);
    table.family = browser ? std::optional(browser->family) : std::nullopt;
}

}  // namespace harvel::engine
