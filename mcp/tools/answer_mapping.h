#pragma once
// What the program's answer means for a tool: the channel's fixed words and
// error answers become sentences the assistant can act on (full sentences,
// unlike the rest of the system's texts); anything else goes on as it came.

#include <expected>
#include <string>

#include "mcp/tools/request_sender.h"

namespace harvel::mcp {

// The answer text, or the tool's failure text.
std::expected<std::string, std::string> mcp_ipc_error_text(const SenderOutcome& outcome);

}  // namespace harvel::mcp
