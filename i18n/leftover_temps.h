#pragma once
// The temporary files of the atomic save that a killed process left: each
// carries the pid of the process that made it (`temp_file_name`), so one
// whose process is gone is nobody's and can go. Those of live processes,
// this one included, stay.

#include <filesystem>
#include <string_view>

namespace harvel::i18n {

// Removes, in `folder`, the leftover temporary files of saves whose target
// name begins with `target_prefix` (every target when it is empty). The
// count removed.
std::size_t remove_leftover_temps(const std::filesystem::path& folder, std::string_view target_prefix = {});

}  // namespace harvel::i18n
