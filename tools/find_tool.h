#pragma once
// Which program of a tool runs: the user's choice, else the program's own
// copy, else one the system search finds.

#include <filesystem>
#include <optional>
#include <string_view>

#include "tools/installed.h"

namespace harvel::tools {

// A program the system holds, with the version text "system".
std::optional<Installed> find_on_system(std::string_view name);

std::optional<Installed> find_ytdlp(const std::filesystem::path& tools);

}  // namespace harvel::tools
