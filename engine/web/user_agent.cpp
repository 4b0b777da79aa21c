// The configured agent behind a reader-writer lock, with the built-in
// browser agent standing in while none is configured.

#include "engine/web/user_agent.h"

#include <mutex>
#include <shared_mutex>

namespace harvel::engine {

namespace {

struct AgentTable {
    std::shared_mutex mutex;
    std::string configured;
};

AgentTable& agent_table() {
    static AgentTable table;
    return table;
}

}  // namespace

std::string current_user_agent() {
    auto& table = agent_table();
    std::shared_lock lock(table.mutex);
    return table.configured.empty() ? std::string(default_browser_agent) : table.configured;
}

void set_current_user_agent(std::string agent) {
    auto& table = agent_table();
    std::unique_lock lock(table.mutex);
    table.configured = std::move(agent);
}

}  // namespace harvel::engine
