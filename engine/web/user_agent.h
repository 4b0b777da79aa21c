#pragma once
// The process-wide User-Agent: the configured one, else a current desktop
// browser's. Read by every new set of download options.

#include <string>
#include <string_view>

namespace harvel::engine {

inline constexpr std::string_view default_browser_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/140.0.0.0 Safari/537.36";

std::string current_user_agent();
// An empty text goes back to the default.
void set_current_user_agent(std::string agent);

}  // namespace harvel::engine
