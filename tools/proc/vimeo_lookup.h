#pragma once
// The look-up of a Vimeo player playlist: yt-dlp is never started; the
// page's referrer, agent, origin and cookies are read back from the
// look-up's own arguments and the program reads the playlist itself.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

inline constexpr std::string_view vimeo_failure =
    "The playlist expired, could not be read, or uses an unsupported/protected format. Reload the browser page and "
    "try again.";

// The page as the arguments name it; a cookie file that cannot be read
// only leaves the Cookie header out.
PageContext page_from_arguments(const ArgumentList& arguments, std::string_view address);

// The information JSON, or Failed with tool "Vimeo playlist".
std::expected<std::string, ProcError> vimeo_lookup(const ArgumentList& arguments, std::string_view address,
                                                   const ToolSettings& settings);

}  // namespace harvel::tools
