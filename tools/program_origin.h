#pragma once
// Which program of a tool runs and where it comes from (the user's choice,
// Harvel's own copy, the system's), with its version: the system's is
// asked, since the search alone knows only its path. A system yt-dlp more
// than a year old is flagged: sites change faster than Debian's copy, and
// the signed own copy can be installed beside it. The Helpers window and
// the console's `helpers` both read this.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::tools {

enum class ProgramOrigin { User, OwnCopy, System };

struct RunningProgram {
    std::filesystem::path exe;
    std::string version;  // empty when the system's program did not say
    ProgramOrigin origin = ProgramOrigin::System;
    bool stale = false;  // a system yt-dlp released more than a year before today
    bool operator==(const RunningProgram&) const = default;
};

// How long a yt-dlp release is taken as current.
inline constexpr std::chrono::days ytdlp_current_for{365};

// True for a yt-dlp version ("2023.03.04", "2023.03.04.1") dated more
// than `ytdlp_current_for` before `today`; false for a text without a date.
bool is_stale_ytdlp(std::string_view version, std::chrono::sys_days today);

std::chrono::sys_days utc_today();

// Blocks: runs a system program for its version.
std::optional<RunningProgram> running_program(const std::filesystem::path& tools, Tool tool,
                                              std::chrono::sys_days today);

// The origin's word in the console's lines and JSON: "user", "own", "system".
std::string_view origin_word(ProgramOrigin origin);

}  // namespace harvel::tools
