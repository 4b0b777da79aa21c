#pragma once
// JSON-RPC 2.0 as the assistant speaks it: one message per line, read into
// a request, a notification, a response or a message that is none of them,
// and the two answer forms written back. Lines that are no JSON at all are
// skipped by the caller; the rest is classified here.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace harvel::mcp {

// JSON-RPC error codes this server sends.
namespace rpc_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int unsupported_revision = -32022;
}  // namespace rpc_code

struct RpcRequest {
    nlohmann::json id;  // a string or a whole number
    std::string method;
    nlohmann::json params;  // an object; absent or null params become {}
};

struct RpcNotification {
    std::string method;
    nlohmann::json params;
};

struct RpcResponse {};

// JSON that is no JSON-RPC message; `id` is null when it had no usable one.
struct RpcInvalid {
    nlohmann::json id;
};

using RpcMessage = std::variant<RpcRequest, RpcNotification, RpcResponse, RpcInvalid>;

// The line as JSON, or none for text that is not JSON (nesting deeper than
// the shared reader's limit counts as not JSON).
std::optional<nlohmann::json> parse_line(std::string_view line);

RpcMessage classify(nlohmann::json message);

nlohmann::json result_message(const nlohmann::json& id, nlohmann::json result);
nlohmann::json error_message(const nlohmann::json& id, int code, std::string_view message,
                             std::optional<nlohmann::json> data = std::nullopt);

}  // namespace harvel::mcp
