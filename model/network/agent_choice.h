#pragma once
// The user's own user agent, when there is one. A download prefers the one
// its request brings, then this one, then the engine's browser agent.

#include <optional>
#include <string>

namespace harvel::model {

struct Settings;

// Trimmed; nothing when blank or the legacy text of older builds.
std::optional<std::string> custom_user_agent(const Settings& settings);

}  // namespace harvel::model
