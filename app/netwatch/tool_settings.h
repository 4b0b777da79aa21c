#pragma once
// The tools' settings as the model holds them now, in the form the tool
// commands are built from; the first call also lets the tools' relay hear
// of every new adapter binding.

#include <string>

#include "tools/proc/tool_commands.h"

namespace harvel::app {

tools::ToolNetworkSettings tool_network_settings();
tools::ToolSettings tool_settings();
// The agent gallery-dl presents when the page gave none: the program's
// own with the project's home page.
std::string gallery_dl_user_agent();

}  // namespace harvel::app
