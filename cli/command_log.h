#pragma once
// The log of `get` and `resume`: set up as the other programs set theirs up
// (QRV_LOG chooses targets and levels), its lines on standard error under
// the progress line, and with `--log FILE` in that file too.

#include <expected>
#include <filesystem>
#include <optional>

#include "cli/command_error.h"

namespace harvel::cli {

// Before the download starts, so its first lines are kept. Fails only when
// the log file cannot be opened.
std::expected<void, CommandError> start_command_log(
    const std::optional<std::filesystem::path>& file);

}  // namespace harvel::cli
