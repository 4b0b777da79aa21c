// What makes a message a request, a notification or a response, checked
// the way JSON-RPC 2.0 words it: the version member, a text method, an id
// that is a string or a whole number.

#include "mcp/protocol/json_rpc.h"

#include "json/bounded_json.h"

namespace harvel::mcp {
namespace {

using Json = nlohmann::json;

bool usable_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

Json id_of(const Json& message) {
    if (!message.is_object()) return nullptr;
    auto id = message.find("id");
    if (id == message.end() || !usable_id(*id)) return nullptr;
    return *id;
}

// Absent and null params are an empty object; anything but an object makes
// the message invalid.
std::optional<Json> params_of(const Json& message) {
    auto params = message.find("params");
    if (params == message.end() || params->is_null()) return Json::object();
    if (!params->is_object()) return std::nullopt;
    return *params;
}

}  // namespace

std::optional<Json> parse_line(std::string_view line) {
    // Values nested beyond the limit are dropped as they are read, so a
    // line of 16 MiB of brackets never becomes a tree that deep.
    return json::parse_bounded_json(line);
}

RpcMessage classify(Json message) {
    if (!message.is_object()) return RpcInvalid{nullptr};
    auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") return RpcInvalid{id_of(message)};
    auto method = message.find("method");
    auto id = message.find("id");
    if (method != message.end()) {
        if (!method->is_string()) return RpcInvalid{id_of(message)};
        auto params = params_of(message);
        if (!params) return RpcInvalid{id_of(message)};
        if (id == message.end()) return RpcNotification{method->get<std::string>(), std::move(*params)};
        if (!usable_id(*id)) return RpcInvalid{nullptr};
        return RpcRequest{*id, method->get<std::string>(), std::move(*params)};
    }
    if (id != message.end() && usable_id(*id) && (message.contains("result") || message.contains("error"))) {
        return RpcResponse{};
    }
    return RpcInvalid{id_of(message)};
}

Json result_message(const Json& id, Json result) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json error_message(const Json& id, int code, std::string_view message, std::optional<Json> data) {
    Json error{{"code", code}, {"message", message}};
    if (data) error["data"] = std::move(*data);
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}};
}

}  // namespace harvel::mcp
