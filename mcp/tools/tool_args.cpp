// The records' member tables. `limit` is a machine word where the other
// counts are 64-bit, and its refusals name it so.

#include "mcp/tools/tool_args.h"

#include <nlohmann/json.hpp>

#include "json/located_json.h"
#include "json/record_sink.h"
#include "json/value_replay.h"

namespace harvel::mcp {
namespace {

constexpr std::string_view machine_word = "usize";

json::JsonRead<std::optional<std::uint64_t>> read_limit(const json::JsonNode& node) {
    switch (node.kind) {
        case json::JsonNode::Kind::Null: return std::optional<std::uint64_t>();
        case json::JsonNode::Kind::Unsigned: return std::optional<std::uint64_t>(node.unsigned_number);
        case json::JsonNode::Kind::Integer:
            if (node.integer < 0) return std::unexpected(json::invalid_value(node, machine_word));
            return std::optional<std::uint64_t>(static_cast<std::uint64_t>(node.integer));
        default: return std::unexpected(json::invalid_type(node, machine_word));
    }
}

}  // namespace
}  // namespace harvel::mcp

namespace harvel::json {

template <>
struct RecordFields<mcp::ListArgs> {
    using R = mcp::ListArgs;
    static constexpr std::string_view name = "ListArgs";
    static constexpr std::tuple fields{field<&R::status>("status"), field<&R::search>("search"),
                                       hooked_field<&R::limit, &mcp::read_limit>("limit")};
};

template <>
struct RecordFields<mcp::AddArgs> {
    using R = mcp::AddArgs;
    static constexpr std::string_view name = "AddArgs";
    static constexpr std::tuple fields{required_field<&R::url>("url"), field<&R::folder>("folder"),
                                       field<&R::file_name>("file_name"), field<&R::later>("later")};
};

template <>
struct RecordFields<mcp::IdsArgs> {
    using R = mcp::IdsArgs;
    static constexpr std::string_view name = "IdsArgs";
    static constexpr std::tuple fields{required_field<&R::ids>("ids")};
};

template <>
struct RecordFields<mcp::RemoveArgs> {
    using R = mcp::RemoveArgs;
    static constexpr std::string_view name = "RemoveArgs";
    static constexpr std::tuple fields{required_field<&R::ids>("ids"), field<&R::delete_files>("delete_files")};
};

}  // namespace harvel::json

namespace harvel::mcp {

template <class Args>
std::expected<Args, std::string> mcp_parse_parameters(const nlohmann::json& arguments) {
    const std::string prefix(parameters_failure_prefix);
    json::JsonNode node = json::node_from_json(arguments);
    if (arguments.is_null()) node.kind = json::JsonNode::Kind::Object;
    // Only an object is read as the record: its array form is for answers.
    if (node.kind != json::JsonNode::Kind::Object) {
        return std::unexpected(
            prefix + json::invalid_type(node, "struct " + std::string(json::RecordFields<Args>::name)).what);
    }
    Args args{};
    json::RecordSink<Args> sink(args);
    if (auto read = json::read_node(node, sink); !read) return std::unexpected(prefix + read.error().what);
    return args;
}

template std::expected<ListArgs, std::string> mcp_parse_parameters<ListArgs>(const nlohmann::json&);
template std::expected<AddArgs, std::string> mcp_parse_parameters<AddArgs>(const nlohmann::json&);
template std::expected<IdsArgs, std::string> mcp_parse_parameters<IdsArgs>(const nlohmann::json&);
template std::expected<RemoveArgs, std::string> mcp_parse_parameters<RemoveArgs>(const nlohmann::json&);

}  // namespace harvel::mcp
