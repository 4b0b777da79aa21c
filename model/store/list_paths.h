#pragma once
// Where the list file and the files beside it live. Each companion's name is
// the list file's with its extension "json" replaced: downloads.json.bak,
// downloads.json.1.bak, downloads.json.2.bak and the damaged file's copy
// downloads.json.corrupt-{seconds}.bak; the unsaved rows' file is named
// apart, so that nothing takes it for a backup.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace harvel::model::store {

// The data folder joined with "downloads.json"; none without a data folder.
std::optional<std::filesystem::path> list_path();

// The copy of the content before the last write.
std::filesystem::path last_backup_path(const std::filesystem::path& path);
// n = 1: the copy renewed at most every 10 minutes; n = 2: the one before.
std::filesystem::path backup_path(const std::filesystem::path& path, unsigned n);
// The damaged file set aside at `seconds` since 1970.
std::filesystem::path corrupt_path(const std::filesystem::path& path, std::int64_t seconds);
// The rows of a list that could not be saved at `seconds` since 1970:
// downloads.unsaved-{seconds}.json.
std::filesystem::path unsaved_rows_path(const std::filesystem::path& path, std::int64_t seconds);

// Removes the temporary files that saves of the list file and its backups
// left beside it when their process died; those of running processes stay.
void remove_dead_temp_files(const std::filesystem::path& path);

}  // namespace harvel::model::store
