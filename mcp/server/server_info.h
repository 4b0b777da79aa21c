#pragma once
// How harvel-mcp describes itself: its name and version, the one capability
// it has (tools), the instructions an assistant reads first, and the
// version and help lines of its command line.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace harvel::mcp {

inline constexpr std::string_view server_name = "harvel";
// The release this server ships with; it moves with the program's version.
inline constexpr std::string_view server_version = "0.5.3";

// "protocolVersion", "capabilities", "serverInfo", "instructions"; the
// revision is the one negotiated, or this server's own.
nlohmann::json mcp_server_info(std::string_view revision);

// The answer to "server/discover": the known revisions and the rest of the
// self-description.
nlohmann::json discover_result();

std::string version_line();
// The help of `harvel-mcp --help`: what it is, how an assistant starts it,
// and its options.
std::string help_line();

}  // namespace harvel::mcp
