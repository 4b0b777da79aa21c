#pragma once
// A tool run to its end for its answer, through the one runner of outside
// programs (platform/programs/run_to_end.h): the tool's environment (its
// cleaned PATH, the work folder as temporary folder), a time limit, and a
// cap on its standard output so a tool that writes without end is stopped
// before it fills the memory. Its failure is told by its error lines. The
// caller's thread waits: never the window's.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "tools/proc/proc_error.h"
#include "tools/tool_command.h"

namespace harvel::tools {

// What a tool's answer may be: yt-dlp's JSON of a long playlist or a page
// with many formats stays well below it; 1,000,000 formats (100 MB) do not.
inline constexpr std::size_t tool_output_cap = 32ULL << 20;

struct ToolOutput {
    std::string stdout_bytes;
    std::vector<std::string> warnings;
};

// Once `cancel` is set, the tool is ended as at its time limit.
std::expected<ToolOutput, ProcError> run_tool(ToolCommand command, std::string tool, std::chrono::milliseconds limit,
                                              std::size_t output_cap = tool_output_cap,
                                              const std::atomic<bool>* cancel = nullptr);
std::expected<std::string, ProcError> run_tool_stdout(ToolCommand command, std::string tool,
                                                      std::chrono::milliseconds limit);

}  // namespace harvel::tools
