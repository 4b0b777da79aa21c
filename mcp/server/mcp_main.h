#pragma once
// The harvel-mcp program: the help or version line when asked, a refusal
// (exit 2) for any other argument than `--data DIR`, otherwise MCP on
// standard input and output until the input ends. It keeps no log and
// writes to standard error only when it ends in failure.

#include <span>
#include <string>

#include "mcp/tools/request_sender.h"

namespace harvel::mcp {

// Exit status 0, or 1 after "Error: …" on standard error.
int mcp_main(std::span<const std::string> arguments, RequestSender sender);

}  // namespace harvel::mcp
