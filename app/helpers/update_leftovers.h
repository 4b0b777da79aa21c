#pragma once
// What an update of the program leaves behind, removed by the start that
// takes the instance lock: the ".old" copies of the files it replaced and
// the data folder's "updates" folder (downloads, the unpacked release).
// Only the copies the update itself made are removed: it lists them in
// "updates/replaced.json", so a user's own "notes.old" in the program
// folder, or anything under a portable copy's "data", is never touched.
// Errors are dropped: a leftover costs only disk space.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace harvel::app {

inline constexpr std::string_view replaced_list_name = "replaced.json";

// Records the ".old" copies (relative to `program_folder`) in `updates`.
std::expected<void, std::string> record_replaced_files(const std::filesystem::path& updates,
                                                       const std::filesystem::path& program_folder,
                                                       const std::vector<std::filesystem::path>& old_copies);

void cleanup_after_update(const std::filesystem::path& data_folder);

}  // namespace harvel::app
