#pragma once
// A yt-dlp look-up: one run for a JSON answer within a time limit, whose
// output is tidied (formats served by a script get their media's
// extension) before anyone reads it.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

struct Lookup {
    std::string output;                 // the JSON, tidied
    std::vector<std::string> messages;  // the run's warnings
    bool cookies_dropped = false;       // answered without the browser's cookies
};

std::expected<Lookup, ProcError> run_ytdlp_lookup(const std::filesystem::path& program, const ArgumentList& arguments,
                                                  std::string_view address, std::chrono::milliseconds limit,
                                                  const ToolSettings& settings);

}  // namespace harvel::tools
