#pragma once
// Which program of a tool runs: the user's choice, else the program's own
// copy, else one the system search finds (`find_on_path`, proc/tool_search.h).

#include <filesystem>
#include <optional>
#include <string_view>

#include "tools/installed.h"

namespace harvel::tools {

std::optional<Installed> find_ytdlp(const std::filesystem::path& tools);

// True when the yt-dlp in use is one the program can update: found, and
// not the system's copy.
bool has_non_system_ytdlp(const std::filesystem::path& tools);

}  // namespace harvel::tools
