#pragma once
// The process-wide User-Agent: the user's default browser's when it was
// found, else a current desktop browser's. Read by every new set of
// download options.

#include <optional>
#include <string>
#include <string_view>

#include "engine/web/browser_family.h"

namespace harvel::engine {

inline constexpr std::string_view default_browser_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/140.0.0.0 Safari/537.36";

// The agent earlier versions stored as their built-in choice (a user who
// has it did not pick it), and the agent of last resort when no other is a
// valid header value.
inline constexpr std::string_view legacy_browser_agent =
    "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko";

// What a download goes as when the user set no agent of their own: the
// detected browser's agent, else the built-in one. Never waits.
std::string current_user_agent();
// The family the default-browser look-up recognised; none before it ended
// or when it recognised none.
std::optional<BrowserFamily> detected_browser_family();
// The user's default browser, once detected; none keeps the built-in agent.
void set_browser_profile(std::optional<DetectedBrowser> browser);

}  // namespace harvel::engine
