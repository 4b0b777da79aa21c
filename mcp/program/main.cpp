// harvel-mcp: the MCP server an AI assistant starts to drive the running
// harvel over its automation channel.

#include <string>
#include <vector>

#include "mcp/server/mcp_main.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    return harvel::mcp::mcp_main(arguments, harvel::mcp::channel_sender());
}
