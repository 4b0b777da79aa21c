#pragma once
// A program the user picks for a tool: accepted only when it answers with a
// version (the tool runner's probe), and gallery-dl only from 1.20.0 on,
// whose options the gallery job relies on. Blocks for up to the probe's
// limit: run it off the window thread.

#include <expected>
#include <filesystem>
#include <string_view>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::tools {

// Probes the program and records it in programs.json; a refused program
// leaves programs.json as it was.
std::expected<Installed, InstallError> set_program(const std::filesystem::path& tools, Tool tool,
                                                   const std::filesystem::path& program);

}  // namespace harvel::tools
