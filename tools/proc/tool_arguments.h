#pragma once
// The checks every tool command passes before it starts: arguments that
// come from outside may not hold a line break or NUL (a tool reading its
// options from a file or a line-based protocol would take the rest as a new
// option), and every command starts from the program with its output in
// UTF-8, so that the readers' stop at a line that is not UTF-8 never comes
// from the tool's locale.

#include <expected>
#include <filesystem>
#include <string>

#include "tools/proc/proc_error.h"
#include "tools/tool_command.h"

namespace harvel::tools {

// The text itself, or BadArgument when it holds CR, LF or NUL.
std::expected<std::string, ProcError> check_argument(std::string text);

// The program alone, with PYTHONIOENCODING=utf-8.
ToolCommand tool_command(const std::filesystem::path& program);

}  // namespace harvel::tools
