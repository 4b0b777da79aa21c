#pragma once
// Asking a program which version it is, before it is taken as a tool:
// "--version" (ffmpeg: "-version") run through the tool runner within a
// limit. A program that fails, takes too long or answers something that is
// not a version is not the tool; why is never reported.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::tools {

inline constexpr std::chrono::seconds probe_time_limit{20};

// The version in a program's answer: the first line that is not blank
// (ffmpeg's after "ffmpeg version ", its first word), 1 to 64 bytes of
// letters, digits and "._-+~", beginning with a letter or digit.
std::optional<std::string> version_in_answer(Tool tool, std::string_view output);

std::expected<Installed, InstallError> probe_tool_version(Tool tool, const std::filesystem::path& program,
                                                          std::chrono::milliseconds limit = probe_time_limit);

}  // namespace harvel::tools
