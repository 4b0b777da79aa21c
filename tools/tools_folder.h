#pragma once
// Where the tools' own copies and records live: the data folder's "tools",
// one folder per tool inside it.

#include <filesystem>
#include <optional>

#include "tools/tool.h"

namespace harvel::tools {

// The data folder joined with "tools"; none without a data folder, when
// nothing can be installed or looked up.
std::optional<std::filesystem::path> tools_folder();

std::filesystem::path tool_folder(const std::filesystem::path& tools, Tool tool);

}  // namespace harvel::tools
