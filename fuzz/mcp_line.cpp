// The MCP server's standard input: bytes cut into lines, each line read as
// JSON-RPC. The first byte says how the input is cut into reads and
// whether the line limit is a small one, so inputs reach the skipping of
// long lines.

#include <string>

#include "fuzz/fuzz_input.h"
#include "mcp/protocol/json_rpc.h"
#include "mcp/protocol/line_transport.h"

using namespace harvel;

namespace {

// A skipped over-long line reaches the server as none, and is answered
// without being parsed.
void read_line(mcp::CutLine line) {
    if (!line) return;
    if (auto message = mcp::parse_line(*line)) (void)mcp::classify(std::move(*message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t read_size = data[0] % 16 + 1;
    mcp::LineSplitter splitter(data[0] & 0x10 ? 64 : mcp::line_limit);
    auto text = fuzz::text_of(data + 1, size - 1);
    while (!text.empty()) {
        const auto piece = text.substr(0, read_size);
        splitter.feed(piece, read_line);
        text.remove_prefix(piece.size());
    }
    if (auto last = splitter.finish()) read_line(std::move(*last));
    return 0;
}
