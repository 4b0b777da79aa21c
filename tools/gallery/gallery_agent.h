#pragma once
// The user agent gallery-dl is started with: the program's own agent with
// its home page, marked as gallery-dl's, unless the page gave one; given
// as an option from the release that has "--user-agent", else as a
// configuration value.

#include <string>
#include <string_view>

#include "tools/proc/cookie_args.h"

namespace harvel::tools {

// "{program agent} (+{home page}) gallery-dl".
std::string gallery_dl_user_agent(std::string_view program_agent, std::string_view home_page);

// "--user-agent" and the agent, or "-o" and "user-agent={agent}", by the
// program's version text (gallery_dl_features).
ArgumentList gallery_dl_agent_args(std::string_view version, const std::string& agent);

}  // namespace harvel::tools
