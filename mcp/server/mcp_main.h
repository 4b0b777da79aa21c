#pragma once
// The harvel-mcp program: the version or help line for any first argument,
// otherwise MCP on standard input and output until the input ends. It
// keeps no log and writes to standard error only when it ends in failure.

#include <span>
#include <string>

#include "mcp/tools/request_sender.h"

namespace harvel::mcp {

// Exit status 0, or 1 after "Error: …" on standard error.
int mcp_main(std::span<const std::string> arguments, RequestSender sender);

}  // namespace harvel::mcp
