#pragma once
// Folders the tools make inside the data folder: what is missing of the
// path is made 0700, as the data folder itself is.

#include <filesystem>
#include <system_error>

namespace harvel::tools {

// An error only when the folder is not there in the end.
std::error_code make_private_folders(const std::filesystem::path& folder);

}  // namespace harvel::tools
