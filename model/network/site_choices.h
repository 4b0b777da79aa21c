#pragma once
// What the settings say about one address's site: how many connections a
// download of it opens, and which of the user's site logins it signs in
// with. The first matching entry wins, in the user's order.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/url.h"

namespace harvel::model {

struct Settings;

// The cap on connections, raised when the user asks for many.
inline constexpr std::uint32_t connection_cap = 32;
inline constexpr std::uint32_t many_connection_cap = 128;

// 1 to the cap.
std::uint32_t connections_for(const Settings& settings, std::string_view address);

std::optional<engine::Login> site_login_for(const Settings& settings, std::string_view address);

}  // namespace harvel::model
