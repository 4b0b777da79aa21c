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

// The user's choice, else the own copy, else the system's ("system").
std::optional<Installed> find_ffmpeg(const std::filesystem::path& tools);

// The user's choice unless it is older than the oldest gallery-dl the
// program drives, else the own copy, else the system's ("system").
std::optional<Installed> find_gallery_dl(const std::filesystem::path& tools);

// The gallery-dl chosen in programs.json when its version is below the
// oldest one the program drives, so the console can say it runs another.
std::optional<Installed> outdated_gallery_dl(const std::filesystem::path& tools);

}  // namespace harvel::tools
