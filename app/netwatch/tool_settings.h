#pragma once
// The tools' settings as the model holds them now, in the form the tool
// commands are built from; the first call also lets the tools' relay hear
// of every new adapter binding.

#include "tools/proc/tool_commands.h"

namespace harvel::app {

tools::ToolNetworkSettings tool_network_settings();
tools::ToolSettings tool_settings();

}  // namespace harvel::app
