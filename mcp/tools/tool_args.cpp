// The records' member tables. `limit` is a machine word where the other
// counts are 64-bit, and its refusals name it so.

#include "mcp/tools/tool_args.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <type_traits>

#include "i18n/format_named.h"
#include "i18n/tr.h"

#include "json/located_json.h"
#include "json/record_sink.h"
#include "json/value_replay.h"

namespace harvel::mcp {
namespace {

constexpr std::string_view machine_word = "usize";

// Hook for `limit`, called by the record reader through the field table below. Null gives an empty
// optional, which list_result later replaces with its default. Through mcp_parse_parameters a -1
// or a text never gets this far: argument_problem has refused it in its own sentence.
json::JsonRead<std::optional<std::uint64_t>> read_limit(const json::JsonNode& node) {
    switch (node.kind) {
        case json::JsonNode::Kind::Null: return std::optional<std::uint64_t>();
        case json::JsonNode::Kind::Unsigned: return std::optional<std::uint64_t>(node.unsigned_number);
        // A signed node may still hold a non-negative number, so the sign is tested before the
        // cast; -1 cast unchecked would become the largest 64-bit value.
        case json::JsonNode::Kind::Integer:
            if (node.integer < 0) return std::unexpected(json::invalid_value(node, machine_word));
            return std::optional<std::uint64_t>(static_cast<std::uint64_t>(node.integer));
        default: return std::unexpected(json::invalid_type(node, machine_word));
    }
}

// What an argument must be, as the sentence that refuses it says.
enum class ArgKind : std::uint8_t { Text, Flag, Count, Ids };

// One row of the tables below. `required` also decides whether a Text may be null, so it affects
// more than absence.
struct ArgRule {
    std::string_view name;
    ArgKind kind;
    bool required = false;
};

// Each table repeats the names of a record's RecordFields and of its schema text; a member added
// to one must be added to all three. The order of the rows is the order of checking, so it decides
// which of several problems is reported.
constexpr std::array<ArgRule, 3> list_rules{{{"status", ArgKind::Text}, {"search", ArgKind::Text}, {"limit", ArgKind::Count}}};
constexpr std::array<ArgRule, 4> add_rules{{{"url", ArgKind::Text, true},
                                            {"folder", ArgKind::Text},
                                            {"file_name", ArgKind::Text},
                                            {"later", ArgKind::Flag}}};
constexpr std::array<ArgRule, 1> ids_rules{{{"ids", ArgKind::Ids, true}}};
constexpr std::array<ArgRule, 2> remove_rules{{{"ids", ArgKind::Ids, true}, {"delete_files", ArgKind::Flag}}};
constexpr std::array<ArgRule, 2> extract_rules{{{"ids", ArgKind::Ids, true}, {"password", ArgKind::Text}}};

template <class Args>
std::span<const ArgRule> rules_of() {
    // The span points at a namespace-level constant, so it stays valid after the return. The last
    // line serves whatever record has no branch of its own, which is RemoveArgs now; a new record
    // needs a branch above it.
    if constexpr (std::is_same_v<Args, ListArgs>) return list_rules;
    if constexpr (std::is_same_v<Args, AddArgs>) return add_rules;
    if constexpr (std::is_same_v<Args, IdsArgs>) return ids_rules;
    if constexpr (std::is_same_v<Args, ExtractArgs>) return extract_rules;
    return remove_rules;
}

// Judges how the number is stored, not its value: the JSON parser stores 5 as unsigned, -1 as
// signed and 2.0 as floating, so only the first passes. A value built in code from a plain int 5
// is stored as signed and fails, which matters when arguments are made by hand.
bool is_count(const nlohmann::json& value) { return value.is_number_unsigned(); }

// Null is let through for an optional Text and for a Count, but not for a required Text, a Flag or
// an Ids. An empty id list fits, since all_of holds for no elements; mcp_act_on_ids turns it away
// later.
bool fits(const ArgRule& rule, const nlohmann::json& value) {
    switch (rule.kind) {
        case ArgKind::Text: return value.is_string() || (!rule.required && value.is_null());
        case ArgKind::Flag: return value.is_boolean();
        case ArgKind::Count: return is_count(value) || value.is_null();
        case ArgKind::Ids: return value.is_array() && std::ranges::all_of(value, is_count);
    }
    // Reached only by a value outside the enum, which then fits nothing.
    return false;
}

// Each text completes "must be {wanted}" and is also what i18n::tr is asked to translate, so a
// changed wording changes the lookup too.
std::string_view wanted(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return "a text";
        case ArgKind::Flag: return "true or false";
        case ArgKind::Count: return "a whole number of 0 or more";
        case ArgKind::Ids: return "a list of download ids (whole numbers of 0 or more, from list_downloads)";
    }
    return {};
}

// The arguments as a sentence says what is wrong with them; none when each
// is what its tool takes. Keys the tool does not know are left alone.
template <class Args>
std::optional<std::string> argument_problem(const nlohmann::json& arguments) {
    // Null stands for an empty object, yet required members are still looked for: null is fine for
    // ListArgs, while for IdsArgs it gives "The argument `ids` is missing."
    if (arguments.is_null()) {
        for (const ArgRule& rule : rules_of<Args>()) {
            if (rule.required) {
                return i18n::format_named(i18n::tr("The argument `{name}` is missing."), {{"name", rule.name}});
            }
        }
        return std::nullopt;
    }
    if (!arguments.is_object()) return i18n::tr("The arguments must be an object of named values.");
    // Stops at the first problem, so a call with two bad arguments hears of one at a time.
    for (const ArgRule& rule : rules_of<Args>()) {
        const auto found = arguments.find(rule.name);
        if (found == arguments.end()) {
            if (!rule.required) continue;
            return i18n::format_named(i18n::tr("The argument `{name}` is missing."), {{"name", rule.name}});
        }
        if (fits(rule, *found)) continue;
        // The value is shown as JSON: a limit of "ten" keeps its quotes, and -1 reads "must be a
        // whole number of 0 or more; it was -1." The replace handler matters because dump
        // otherwise throws on text that is not valid UTF-8.
        return i18n::format_named(i18n::tr("The argument `{name}` must be {wanted}; it was {given}."),
                                  {{"name", rule.name},
                                   {"wanted", i18n::tr(wanted(rule.kind))},
                                   {"given", found->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}});
    }
    return std::nullopt;
}

}  // namespace
}  // namespace harvel::mcp

namespace harvel::json {

// These specialisations tie JSON keys to members for the shared reader. They sit between the two
// mcp blocks because they must be declared before mcp_parse_parameters is instantiated, and after
// read_limit, which the limit field names.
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

template <>
struct RecordFields<mcp::ExtractArgs> {
    using R = mcp::ExtractArgs;
    static constexpr std::string_view name = "ExtractArgs";
    static constexpr std::tuple fields{required_field<&R::ids>("ids"), field<&R::password>("password")};
};

}  // namespace harvel::json

namespace harvel::mcp {

// Checks twice: argument_problem first, for a sentence that names the argument, then the shared
// reader, whose own failure words get the prefix. The record is returned only when both succeed,
// so a half-filled one never leaves.
template <class Args>
std::expected<Args, std::string> mcp_parse_parameters(const nlohmann::json& arguments) {
    if (auto problem = argument_problem<Args>(arguments)) return std::unexpected(std::move(*problem));
    const std::string prefix(parameters_failure_prefix);
    json::JsonNode node = json::node_from_json(arguments);
    // Read as an object, null leaves the members at their defaults; records with a required member
    // were already refused above.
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

// The template's body is in this file alone, so each record needs an instantiation here and the
// matching extern line in the header; without this one, callers fail to link.
template std::expected<ListArgs, std::string> mcp_parse_parameters<ListArgs>(const nlohmann::json&);
template std::expected<AddArgs, std::string> mcp_parse_parameters<AddArgs>(const nlohmann::json&);
template std::expected<IdsArgs, std::string> mcp_parse_parameters<IdsArgs>(const nlohmann::json&);
template std::expected<RemoveArgs, std::string> mcp_parse_parameters<RemoveArgs>(const nlohmann::json&);
template std::expected<ExtractArgs, std::string> mcp_parse_parameters<ExtractArgs>(const nlohmann::json&);

}  // namespace harvel::mcp
