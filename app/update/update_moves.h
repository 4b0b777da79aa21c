#pragma once
// The unpacked files moved over the program folder. Each file that is
// replaced keeps its old copy beside it under a free name ending ".old"
// ("X.old", else "X.1.old", ...), so a user's own "X.old" is never touched;
// the copies made are returned, relative to the program folder, so that the
// next start removes exactly those. A step that fails undoes every earlier
// one in reverse (new files removed, ".old" copies renamed back, folders it
// made removed) and the move fails with that first error.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "tools/install_error.h"

namespace harvel::app::update {

// Moves `target` aside to its first free ".old" name, never replacing what
// is there (RENAME_NOREPLACE); the name it took.
std::expected<std::filesystem::path, std::error_code> move_aside(const std::filesystem::path& target);

// `skip` names entries of `from`'s top level that are left where they are
// (a portable copy's "data").
std::expected<std::vector<std::filesystem::path>, tools::InstallError> move_update_files(
    const std::filesystem::path& from, const std::filesystem::path& to, std::span<const std::string> skip);

}  // namespace harvel::app::update
