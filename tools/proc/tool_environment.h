#pragma once
// The environment a tool starts with: ours, with the command's own
// variables over it, a PATH of existing folders only (a missing or mistyped
// entry would only cost the tool a look-up, a file entry is never a folder
// to search) and the tools' private work folder as its temporary folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_command.h"

namespace harvel::tools {

// The entries of a PATH text, split at ":", that name existing folders
// (links followed), in order; a relative one stays as it is written.
std::string clean_path_list(std::string_view path);

// The private work folder of the tools, none when none could be made.
std::optional<std::filesystem::path> tool_temp_folder();

// Gives the command its cleaned PATH (from its own PATH, else ours; none
// when neither is set) and the work folder as its temporary folder.
void prepare_tool_environment(ToolCommand& command);

// `inherited` ("NAME=value" texts) with the command's variables set over it.
std::vector<std::string> child_environment(const ToolCommand& command, const std::vector<std::string>& inherited);

}  // namespace harvel::tools
