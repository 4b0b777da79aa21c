// The arguments of an MCP tool call, read by each tool's reader.

#include "fuzz/fuzz_input.h"
#include "mcp/protocol/json_rpc.h"
#include "mcp/tools/tool_args.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto arguments = mcp::parse_line(fuzz::text_of(data, size));
    if (!arguments) return 0;
    (void)mcp::mcp_parse_parameters<mcp::ListArgs>(*arguments);
    (void)mcp::mcp_parse_parameters<mcp::AddArgs>(*arguments);
    (void)mcp::mcp_parse_parameters<mcp::IdsArgs>(*arguments);
    (void)mcp::mcp_parse_parameters<mcp::RemoveArgs>(*arguments);
    return 0;
}
