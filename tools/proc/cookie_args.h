#pragma once
// The chosen browser's cookies for yt-dlp: "--cookies-from-browser" unless
// the run names its own cookies, with yt-dlp's warnings about the cookie
// store kept for the runner's warning list.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "tools/proc/proc_error.h"
#include "tools/tool_command.h"

namespace harvel::tools {

using ArgumentList = std::vector<std::string>;

// `browser` is the stored choice as "--cookies-from-browser" takes it
// ("firefox" or "firefox:work"). The two lists are added in order, each
// argument checked; BadArgument at the first that fails.
std::expected<void, ProcError> add_cookie_args(ToolCommand& command, const ArgumentList& first,
                                               const ArgumentList& second, const std::optional<std::string>& browser);

bool uses_browser_cookies(const ArgumentList& arguments, const std::optional<std::string>& browser);

}  // namespace harvel::tools
