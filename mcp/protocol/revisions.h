#pragma once
// The protocol revisions this server speaks and how a request says which
// one it is made under: before the newest revision through the initialize
// handshake, from the newest on inline, in two keys of the request's
// "_meta" object. Revisions are dates and compare as text.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::mcp {

inline constexpr std::array<std::string_view, 5> known_revisions{"2024-11-05", "2025-03-26", "2025-06-18",
                                                                 "2025-11-25", "2026-07-28"};
// The first revision without a handshake, and this server's own.
inline constexpr std::string_view stateless_revision = "2026-07-28";
inline constexpr std::string_view revision_key = "io.modelcontextprotocol/protocolVersion";
inline constexpr std::string_view capabilities_key = "io.modelcontextprotocol/clientCapabilities";

bool is_known_revision(std::string_view revision);
nlohmann::json known_revisions_json();

// What "initialize" answers to a requested revision: that revision when it
// is a known one before the newest, else the newest with a handshake.
std::string negotiated_revision(const nlohmann::json& requested);

// A request's inline keys as it carries them.
struct InlineKeys {
    std::optional<std::string> revision;  // the revision key, when it is a text
    std::vector<std::string_view> missing;  // keys absent or malformed, revision key first
};

InlineKeys inline_keys(const nlohmann::json& params);

}  // namespace harvel::mcp
