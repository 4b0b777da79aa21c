#pragma once
// The last lines of the application's log, which a crash report quotes:
// `qrv.log` and, when that holds too few, the end of `qrv.1.log` before it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace harvel::logging {

// Oldest first, at most `max_lines`; invalid UTF-8 reads as U+FFFD and
// files that cannot be read are skipped.
std::vector<std::string> read_log_tail(const std::filesystem::path& data_folder,
                                       std::size_t max_lines);

}  // namespace harvel::logging
