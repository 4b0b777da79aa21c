#pragma once
// The log of a command-line run: no file in the data folder, the lines go to
// the console (the caller writes them, so that they stand apart from its
// own output) and, when the user names one, to a log file of their own.
// QRV_LOG chooses targets and levels as in every other program; without it
// the console shows what it showed before the log was set up.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "logging/logger.h"

namespace harvel::logging {

// Sets the process's log up once. `file` is appended to, created 0600 (its
// lines hold addresses and paths) and made 0600 when it was there before;
// a link there is refused. The error names why the file cannot be opened.
// A second call in one process changes nothing.
std::expected<void, std::string> init_console_logging(
    LineDestination console, const std::optional<std::filesystem::path>& file);

}  // namespace harvel::logging
