#pragma once
// Making the data folder and replacing the files in it that other programs
// read. Folders made here are 0700 and files 0600: the channel's token and
// the user's list live in them.

#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

#include "i18n/io_error.h"
#include "i18n/private_folders.h"

namespace harvel::ipc {

// Creates the folder and its missing parents, each new one 0700.
using i18n::create_private_folders;

// The data folder made private at start: the folder and every folder in it
// 0700, every file 0600 (backups, logs and records alike), each tightened
// only when it is this user's and looser; links are never followed. The
// paths it changed.
std::vector<std::filesystem::path> tighten_private_folder(const std::filesystem::path& folder);

// Replaces the whole file at `path` through a temporary file beside it and
// a rename, so another process reads the old or the new file, never a mix.
std::expected<void, i18n::IoError> write_atomic(const std::filesystem::path& path,
                                                std::string_view bytes);

}  // namespace harvel::ipc
