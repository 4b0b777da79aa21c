#pragma once
// Placing a single-file program as a tool's new own copy: its version
// folder, the file written whole and made executable, the origin mark, and
// current.json naming it, all under the tool folder's lock.

#include <expected>
#include <filesystem>
#include <string_view>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/own_copy.h"

namespace harvel::tools {

// A version text names a folder: empty, ".", "..", ".5", one holding "/",
// "\", ":" or NUL, or one longer than a name may be (255 bytes) is refused
// with BadRelease "version {}".
std::expected<void, InstallError> check_version_text(std::string_view version);

// Placed for a caller that holds the tool folder's lock (the installs take
// it before they download).
std::expected<Installed, InstallError> install_program_file_locked(const std::filesystem::path& tools,
                                                                   std::string_view tool_folder_name,
                                                                   std::string_view version,
                                                                   std::string_view file_name, std::string_view bytes,
                                                                   std::string_view address,
                                                                   const ToolFolderLock& held);

// Marks the file with the address it was downloaded from; a file system
// that refuses the mark is passed over.
void mark_downloaded_file(const std::filesystem::path& file, std::string_view address);

}  // namespace harvel::tools
