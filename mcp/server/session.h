#pragma once
// One connection with an assistant, on the protocol thread: the phase
// before "initialize" (or before a first request of the stateless
// revision), the checks every request passes, the method table, and tool
// calls whose exchanges run on the blocking pool and whose answers come
// back here. Every message it writes answers a request of the assistant.

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "mcp/protocol/json_rpc.h"
#include "mcp/protocol/line_transport.h"
#include "mcp/server/blocking_pool.h"
#include "mcp/tools/request_sender.h"
#include "mcp/tools/tool_router.h"

namespace harvel::mcp {

// How long answers still in progress may take once the input has ended.
inline constexpr std::chrono::seconds drain_limit{5};

class McpSession {
public:
    McpSession(asio::io_context& io, BlockingPool& blocking, LineWriter& writer, ToolRouter router,
               RequestSender sender);

    // Both run on the protocol thread.
    void on_line(std::string line);
    // A line the transport skipped for its length: no id can be read
    // from it, so the error names none.
    void on_too_long_line();
    void on_end_of_input();

    // Set when the session ended with a failure: the description after
    // "Error: ".
    const std::optional<std::string>& failure() const { return failure_; }

private:
    void handle(RpcMessage message);
    void handle_request(RpcRequest request);
    void before_initialize(RpcRequest request);
    void running(RpcRequest request);
    void dispatch(RpcRequest request, bool stateless);
    void answer_initialize(const RpcRequest& request);
    void call_tool(const RpcRequest& request);
    void cancel(const nlohmann::json& params);
    void finish_call(std::uint64_t serial, ToolResult result);

    void send(const nlohmann::json& message);
    void fail(std::string description);
    void end_if_drained();

    asio::io_context& io_;
    BlockingPool& blocking_;
    LineWriter& writer_;
    ToolRouter router_;
    RequestSender sender_;

    bool initialized_ = false;
    bool stateless_start_ = false;  // the connection began without a handshake
    std::optional<std::string> negotiated_;
    bool input_ended_ = false;
    bool stopped_ = false;
    std::optional<std::string> failure_;
    std::uint64_t next_serial_ = 0;
    // Calls whose answers are still wanted, with their request ids.
    std::map<std::uint64_t, nlohmann::json> in_progress_;
    asio::steady_timer drain_timer_;
};

}  // namespace harvel::mcp
