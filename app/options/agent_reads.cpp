#include "app/options/agent_reads.h"

#include "cli/default_browser.h"
#include "engine/web/user_agent.h"

namespace harvel::app::options {

AgentReads read_agent_registry() {
    return {.looked_up = cli::default_browser_looked_up(),
            .browser = cli::default_browser_name(),
            .agent = engine::current_user_agent()};
}

}  // namespace harvel::app::options
