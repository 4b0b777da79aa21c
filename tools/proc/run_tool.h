#pragma once
// A tool run to its end under a time limit: its whole standard output
// (drained on a thread of its own, so a tool that writes more than a pipe
// holds never blocks), or the run's failure. The caller's thread waits:
// never the window's.

#include <chrono>
#include <expected>
#include <string>
#include <vector>

#include "tools/proc/proc_error.h"
#include "tools/tool_command.h"

namespace harvel::tools {

struct ToolOutput {
    std::string stdout_bytes;
    std::vector<std::string> warnings;
};

std::expected<ToolOutput, ProcError> run_tool(ToolCommand command, std::string tool, std::chrono::milliseconds limit);
std::expected<std::string, ProcError> run_tool_stdout(ToolCommand command, std::string tool,
                                                      std::chrono::milliseconds limit);

// Everything until the pipe's end (or a read error); closes the descriptor.
std::string drain_pipe(int fd);

}  // namespace harvel::tools
