#pragma once
// The tools' argument records and how a tools/call's "arguments" become
// one: by the shared record reader's rules, from the value the protocol
// layer has already parsed, so the failure words carry no place.

#include <cstdint>
#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace harvel::mcp {

struct ListArgs {
    std::optional<std::string> status;
    std::optional<std::string> search;
    std::optional<std::uint64_t> limit;
};

struct AddArgs {
    std::string url;
    std::optional<std::string> folder;
    std::optional<std::string> file_name;
    bool later = false;
};

struct IdsArgs {
    std::vector<std::uint64_t> ids;
};

struct RemoveArgs {
    std::vector<std::uint64_t> ids;
    bool delete_files = false;
};

struct ExtractArgs {
    std::vector<std::uint64_t> ids;
    std::optional<std::string> password;
};

inline constexpr std::string_view parameters_failure_prefix = "The arguments could not be read: ";

// `arguments` null (or absent) reads as an empty object. The failure is a
// sentence naming the argument and what it must be; what only the shared
// reader finds is "The arguments could not be read: " and its words.
template <class Args>
std::expected<Args, std::string> mcp_parse_parameters(const nlohmann::json& arguments);

extern template std::expected<ListArgs, std::string> mcp_parse_parameters<ListArgs>(const nlohmann::json&);
extern template std::expected<AddArgs, std::string> mcp_parse_parameters<AddArgs>(const nlohmann::json&);
extern template std::expected<IdsArgs, std::string> mcp_parse_parameters<IdsArgs>(const nlohmann::json&);
extern template std::expected<RemoveArgs, std::string> mcp_parse_parameters<RemoveArgs>(const nlohmann::json&);
extern template std::expected<ExtractArgs, std::string> mcp_parse_parameters<ExtractArgs>(const nlohmann::json&);

}  // namespace harvel::mcp
