/*
 * Builds the user agent text for gallery-dl and the arguments that pass it, in the form the given
 * version understands.
 */
#include "tools/gallery/gallery_agent.h"

#include "tools/gallery/gallery_versions.h"

namespace harvel::tools {

std::string gallery_dl_user_agent(std::string_view program_agent, std::string_view home_page) {
    std::string agent(program_agent);
    agent += " (+";
    agent += home_page;
    agent += ") gallery-dl";
    return agent;
}

ArgumentList gallery_dl_agent_args(std::string_view version, const std::string& agent) {
    if (gallery_dl_features(version).user_agent_option) return {"--user-agent", agent};
    // Key and value form one argument, so the spaces in the agent do not split it.
    return {"-o", "user-agent=" + agent};
}

}  // namespace harvel::tools
